// rizud.ini as any bytes: parsing never fails, and what the window would write back
// from the values read must read back to the same texts.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "app/settings.h"
#include "core/rules/textrules.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const razo::IniValues v = razo::parseIni(bytes);
    check(v.opened);

    // A text with a double quote has no written form and is saved empty; every other
    // folder and file name must survive a save and a load unchanged.
    razo::IniOut out;
    out.wait = razo::val(v.w);
    out.folder = v.f;
    out.lastfile = v.n;
    out.userside = v.s == u"1" ? std::optional<int>(1) : std::nullopt;
    out.reverse = v.o == u"1" ? 1 : 0;
    out.check = v.c == u"1" ? 1 : 0;
    const razo::IniValues back = razo::parseIni(razo::iniBytes(out));
    check(back.f == (v.f.contains(u'"') ? QString() : v.f));
    check(back.n == (v.n.contains(u'"') ? QString() : v.n));
    check(back.s == (out.userside ? QStringLiteral("1") : QString()));
    check(back.o == QString::number(*out.reverse));
    check(back.c == QString::number(out.check));
    // The wait is written in a plain decimal form that reads back as itself.
    razo::IniOut waitOnly;
    waitOnly.wait = razo::val(back.w);
    const razo::IniValues again = razo::parseIni(razo::iniBytes(waitOnly));
    check(again.w == back.w);
    return 0;
}
