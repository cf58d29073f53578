#pragma once
// A training log the size of years of use (100,000 answered moves, 5,000 review items,
// half of them due at t0), for the log benchmarks and the start-up measurement.
#include <QString>
#include <QtGlobal>

namespace razo::bench {

inline constexpr int kBigLogAnswers = 100000;
inline constexpr int kBigLogItems = 5000;

// Fills the log at path, which TrainingLog has created (so the schema is the real
// one), through a plain connection in one transaction. False when a statement fails.
bool fillBigLog(const QString& path, qint64 t0);

}  // namespace razo::bench
