// The training log's schema, step by step.
#include "store/migrations.h"

namespace razo::store {

// Each migration takes the schema from version i to i+1; the version is kept in
// PRAGMA user_version. Append new ones; never change one that has shipped.
const QList<QStringList>& migrations() {
    static const QList<QStringList> steps = {
        {
            // A record is known by the hash of its start position and moves; path and
            // names are where and how it was last seen.
            QStringLiteral("CREATE TABLE record ("
                           " id INTEGER PRIMARY KEY,"
                           " hash TEXT NOT NULL UNIQUE,"
                           " path TEXT NOT NULL DEFAULT '',"
                           " sente TEXT NOT NULL DEFAULT '',"
                           " gote TEXT NOT NULL DEFAULT '',"
                           " event TEXT NOT NULL DEFAULT '',"
                           " format TEXT NOT NULL DEFAULT '',"
                           " moves INTEGER NOT NULL DEFAULT 0,"
                           " first_seen INTEGER NOT NULL,"
                           " last_seen INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE game ("
                           " id INTEGER PRIMARY KEY,"
                           " record_id INTEGER NOT NULL REFERENCES record(id),"
                           " started INTEGER NOT NULL,"
                           " mode TEXT NOT NULL CHECK (mode IN ('replay', 'quiz', 'review')),"
                           " side INTEGER NOT NULL CHECK (side IN (0, 1)))"),
            QStringLiteral("CREATE INDEX game_started ON game(started)"),
            QStringLiteral("CREATE TABLE answer ("
                           " id INTEGER PRIMARY KEY,"
                           " game_id INTEGER NOT NULL REFERENCES game(id),"
                           " record_id INTEGER NOT NULL REFERENCES record(id),"
                           " at INTEGER NOT NULL,"
                           " ply INTEGER NOT NULL,"
                           " move TEXT NOT NULL,"
                           " first_try INTEGER NOT NULL,"
                           " misses INTEGER NOT NULL,"
                           " hints INTEGER NOT NULL CHECK (hints BETWEEN 0 AND 4),"
                           " gave_up INTEGER NOT NULL,"
                           " ms INTEGER NOT NULL,"
                           " mode TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX answer_game ON answer(game_id)"),
            // One item per move ever missed, hinted or given up; `due` is what the
            // trainer asks about on every start, so it is indexed.
            QStringLiteral("CREATE TABLE review ("
                           " id INTEGER PRIMARY KEY,"
                           " record_id INTEGER NOT NULL REFERENCES record(id),"
                           " ply INTEGER NOT NULL,"
                           " side INTEGER NOT NULL,"
                           " move TEXT NOT NULL,"
                           " level INTEGER NOT NULL,"
                           " due INTEGER NOT NULL,"
                           " UNIQUE (record_id, ply))"),
            QStringLiteral("CREATE INDEX review_due ON review(due)"),
            QStringLiteral("CREATE TABLE folder ("
                           " path TEXT PRIMARY KEY,"
                           " last_seen INTEGER NOT NULL)"),
        },
        {
            // What an engine made of an answer, and a move accepted in place of the record's.
            QStringLiteral("ALTER TABLE answer ADD COLUMN alternative TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE answer ADD COLUMN record_eval INTEGER"),
            QStringLiteral("ALTER TABLE answer ADD COLUMN played_eval INTEGER"),
            QStringLiteral("ALTER TABLE answer ADD COLUMN loss INTEGER"),
            QStringLiteral("ALTER TABLE answer ADD COLUMN best_move TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE answer ADD COLUMN engine TEXT NOT NULL DEFAULT ''"),
        },
        {
            // The engine's evaluation of each position of a record, so a record is
            // analysed once per engine and node budget. Keyed by the record's hash, not its
            // row: an analysis may finish before the game's row is written.
            QStringLiteral("CREATE TABLE evaluation ("
                           " record_hash TEXT NOT NULL,"
                           " engine TEXT NOT NULL,"
                           " nodes INTEGER NOT NULL,"
                           " ply INTEGER NOT NULL CHECK (ply >= 0),"
                           " kind TEXT NOT NULL CHECK (kind IN ('cp', 'mate')),"
                           " value INTEGER NOT NULL,"
                           " black_mates INTEGER NOT NULL DEFAULT 0,"
                           " best TEXT NOT NULL DEFAULT '',"
                           " at INTEGER NOT NULL,"
                           " PRIMARY KEY (record_hash, engine, nodes, ply))"),
        },
        {
            // Drilled moves, one item per position (SFEN without its move number) and move
            // however many records or move orders reach it; record_id and ply say where it
            // was last asked, so a review can show that record.
            QStringLiteral("CREATE TABLE drill ("
                           " id INTEGER PRIMARY KEY,"
                           " sfen TEXT NOT NULL,"
                           " move TEXT NOT NULL,"
                           " side INTEGER NOT NULL CHECK (side IN (0, 1)),"
                           " record_id INTEGER NOT NULL REFERENCES record(id),"
                           " ply INTEGER NOT NULL,"
                           " level INTEGER NOT NULL,"
                           " due INTEGER NOT NULL,"
                           " UNIQUE (sfen, move))"),
            QStringLiteral("CREATE INDEX drill_due ON drill(due)"),
            // The lines of the trees drilled, by their start position and moves.
            QStringLiteral("CREATE TABLE drill_line ("
                           " key TEXT PRIMARY KEY,"
                           " times INTEGER NOT NULL,"
                           " last_seen INTEGER NOT NULL,"
                           " missed INTEGER NOT NULL)"),
        },
        {
            // The lines of each record drilled with its variations, in the record's order,
            // by the record's hash: 成績 counts them without reading the file again.
            QStringLiteral("CREATE TABLE record_line ("
                           " record_hash TEXT NOT NULL,"
                           " ord INTEGER NOT NULL,"
                           " key TEXT NOT NULL,"
                           " PRIMARY KEY (record_hash, ord))"),
        },
    };
    return steps;
}

}  // namespace razo::store
