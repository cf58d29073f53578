#pragma once
// The training log's schema as steps: step i takes the file from version i to i+1 (the
// version is kept in PRAGMA user_version). Append new ones; never change one that has
// shipped.
#include <QList>
#include <QStringList>

namespace razo::store {

const QList<QStringList>& migrations();

}  // namespace razo::store
