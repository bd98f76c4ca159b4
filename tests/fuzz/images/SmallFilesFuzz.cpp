// Reads the input as a collection of small files, once copied and once in place, and changes what it read: both must
// give the same files, and a change must leave the other files' bytes as they were.

#include "base/images/collection/SmallCol.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Names are found in any case, as in the collection.
using TFileMap = std::map<QString, std::string, TLessText>;

TFileMap Files(const TSmallFilesCollection& collection)
{
    TFileMap files;
    for (const QString& name : collection.FileList())
        files[name] = std::string(collection.GetFileBytes(name));
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    const std::string_view input(data, size);
    TSmallFilesCollection copied, inPlace;
    try {
        TMemoryStream stream{std::string(input)};
        copied.ReadData(stream);
    } catch (const EReadError&) {
        try {
            inPlace.ReadDataInPlace(input);
        } catch (const EReadError&) {
            return 0;
        }
        std::abort();
    }
    auto block = std::make_unique<std::string>(input);
    inPlace.ReadDataInPlace(*block);
    auto files = Files(copied);
    if (Files(inPlace) != files)
        std::abort();

    // The first change copies the bytes read in place, which may then go; the other files' bytes must not move.
    const QString first = files.empty() ? QString("NONE") : files.begin()->first;
    inPlace.Delete(first);
    inPlace.Add("ADDED", input.substr(0, 3));
    // A file without a name is still a line of the names, with a record of its own.
    inPlace.Add("", input.substr(0, 1));
    block.reset();
    files.erase(first);
    for (const auto& [name, bytes] :
         {std::pair{QString("ADDED"), input.substr(0, 3)}, {QString(), input.substr(0, 1)}}) {
        files.erase(name);
        files[name] = std::string(bytes);
    }
    if (Files(inPlace) != files)
        std::abort();

    TMemoryStream written;
    inPlace.WriteData(written);
    written.Seek(0, SeekOrigin::Begin);
    TSmallFilesCollection reread;
    reread.ReadData(written);
    if (Files(reread) != files)
        std::abort();
    return 0;
}
