// A libFuzzer target feeding each input to the readers of the family it is built for
// (KIV_FUZZ_FAMILY, one of the names readerFamilyNamed knows).
#include "ReaderFamilies.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kiv::fuzz::ReaderFamily family =
        *kiv::fuzz::readerFamilyNamed(QStringLiteral(KIV_FUZZ_FAMILY));
    kiv::fuzz::feedReaders(family, QByteArrayView(data, qsizetype(size)));
    return 0;
}
