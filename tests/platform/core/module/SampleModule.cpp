extern "C" __attribute__((visibility("default"))) int CountCalls()
{
    static int calls = 0;
    return ++calls;
}
