// libFuzzer target: the record reader on any bytes. It must reject or accept without a
// crash, leak or unbounded allocation, and whatever it accepts must write and read back
// to the same record.
#include <cstdint>
#include <cstdlib>

#include "platform/records/NrbfReader.h"
#include "platform/records/NrbfWriter.h"
#include "tests/platform/records/RecordFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace us;
    const NrbfClassSchema& schema = testing::WeaponsSchema();
    NrbfReader::Result r = NrbfReader::Read({data, size}, schema, testing::kLibrary);
    if (!r.ok) {
        if (r.error.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> again = NrbfWriter::Write(schema, r.value, testing::kLibrary);
    NrbfReader::Result back = NrbfReader::Read(again, schema, testing::kLibrary);
    if (!back.ok || !(back.value == r.value)) std::abort();
    return 0;
}
