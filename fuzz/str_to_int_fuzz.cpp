// Arbitrary text through the strict conversion: never a crash, and the same verdict, value and
// message as the model.

#include "fuzz/fuzz_support.h"
#include "platform/base/sysutils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> expected = fuzz::referenceStrToInt(text);
    try {
        const std::int32_t value = StrToInt(text);
        if (!expected)
            fuzz::failCheck("accepted a text the model rejects", text);
        if (value != *expected)
            fuzz::failCheck("value differs from the model", text + " -> " + std::to_string(value));
        // What a counter box holds is read back as the same number.
        if (StrToInt(IntToStr(value)) != value)
            fuzz::failCheck("IntToStr does not read back", IntToStr(value));
    } catch (const EConvertError &e) {
        if (expected)
            fuzz::failCheck("rejected a text the model accepts", text);
        if (e.message() != fuzz::conversionMessage(text))
            fuzz::failCheck("wrong message", e.message());
    }
    return 0;
}
