#pragma once
// What the engine client's tests share: the scripted fake engine (razo-fake-usi) with
// short waits, and small request helpers.
#include <QTest>

#include "engine/usiengine.h"

Q_DECLARE_METATYPE(razo::AnalysisResult)

namespace razo::enginetest {

inline const QString kAfter76 =
    QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2");

// Short waits so a failing engine costs the test well under a second per try.
inline EngineSettings fake(const QStringList& script) {
    EngineSettings s;
    s.path = QStringLiteral(RAZO_FAKE_USI);
    s.args = script;
    s.usiTimeoutMs = 2000;
    s.readyTimeoutMs = 2000;
    s.graceMs = 300;
    s.nodesTimeMs = 1000;
    s.restartDelayMs = 50;
    s.maxRestartDelayMs = 200;
    s.maxFailedStarts = 2;
    return s;
}

inline SearchLimits nodes(int n) {
    SearchLimits l;
    l.nodes = n;
    return l;
}

// The fake waits for "stop" on a search this long.
inline SearchLimits untilStopped() {
    SearchLimits l;
    l.movetimeMs = 20000;
    return l;
}

}  // namespace razo::enginetest
