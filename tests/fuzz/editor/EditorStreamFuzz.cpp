// Whatever is accepted as a formatted text must keep its ranges inside the text, survive edits, and read back equal.
#include "exercises/editor/document/EditorStream.h"
#include "exercises/editor/document/Words.h"
#include "platform/core/Exceptions.h"

#include <cstdlib>

namespace {

bool ReadsBackEqual(const TEditorDocument& document)
{
    TMemoryStream stream(EncodeEditorStream(document));
    const TEditorDocument copy = ReadEditorStream(stream, true).Document;
    return copy.Text() == document.Text() && copy.Formats == document.Formats && copy.Markups == document.Markups &&
           copy.Anchors == document.Anchors && copy.Tabs == document.Tabs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    TStoredDocument stored;
    try {
        stored = ReadEditorStream(stream, size % 2 == 0);
    } catch (const Exception&) {
        return 0;
    }
    auto& [document, selection] = stored;
    if (!ReadsBackEqual(document))
        std::abort();

    const TCharRange range = TCharRange::Between(selection.SelStart, selection.SelEnd);
    document.ChangeFormat(range, [](TCharAttributes& format) { format.Style.Include(FontStyle::Bold); });
    document.InsertDocument(TEditorDocument(document), selection.Caret);
    document.DeleteText(range);
    NeighbourFieldEnd(document.Anchors, selection.Caret, true);
    if (document.Length() <= 0xFFFF && !ReadsBackEqual(document))
        std::abort();
    return 0;
}
