// The information line's loose scan over any bytes: always a line of the documented
// shape, never a fault.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "app/infoline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = razo::infoScan(bytes);
    if (!line.endsWith(QStringLiteral("手)")) || !line.contains(QStringLiteral(" - "))) std::abort();
    return 0;
}
