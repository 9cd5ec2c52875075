// A libFuzzer target feeding each input to the readers of the family it is built for
// (KIV_FUZZ_FAMILY, one of the names readerFamilyNamed knows); readings that disagree abort.
#include "ReaderFamilies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kiv::fuzz::ReaderFamily family =
        *kiv::fuzz::readerFamilyNamed(QStringLiteral(KIV_FUZZ_FAMILY));
    if (kiv::fuzz::feedReaders(family, QByteArrayView(data, qsizetype(size))) < 0)
        std::abort();
    return 0;
}
