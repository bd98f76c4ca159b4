# Writes the source OUTPUT, whose FUNCTION returns the bytes of FILE.

# The hash makes the source change with the file, which the compiler does not know it reads.
file(SHA256 "${FILE}" hash)
file(WRITE "${OUTPUT}" "#include <string_view>

asm(R\"(
    .pushsection .rodata
    .balign 16
${FUNCTION}Begin:
    .incbin \"${FILE}\"
${FUNCTION}End:
    .ident \"${hash}\"
    .popsection
)\");

extern \"C\" __attribute__((visibility(\"hidden\"))) const char ${FUNCTION}Begin[], ${FUNCTION}End[];

std::string_view ${FUNCTION}()
{
    return {${FUNCTION}Begin, ${FUNCTION}End};
}
")
