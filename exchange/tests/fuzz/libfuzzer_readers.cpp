// libFuzzer entry (clang only): the first byte picks the reader, the rest
// is its input; a broken oracle aborts with what went wrong.

#include "exchange/tests/fuzz/oracles.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QList<rk::fuzz::Target> targets = rk::fuzz::targets();
    if (size == 0)
        return 0;
    const rk::fuzz::Target& target = targets.at(data[0] % targets.size());
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString fault = target.check(input);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", target.name, qPrintable(fault));
        std::abort();
    }
    return 0;
}
