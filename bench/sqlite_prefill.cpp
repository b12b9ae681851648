/*
 * Fills a SQLite archive with count runs through raw inserts in one transaction instead of the
 * store's record(), taking each run from runOf, its kit from i % kits and its figures from
 * SomeFigures.
 */
#include "bench/sqlite_prefill.h"

#include "core/archive/run_query.h"
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"
#include "platform/store/sqlite_run_store.h"

#include <sqlite3.h>

namespace quvo::bench {

// Same formulas as the PostgreSQL prefill; for number 10: s0 = 1 + 1 + 370/1000 = 2.37, s1 = 0.1 +
// 3/100 = 0.13.
std::string SomeFigures(int number)
{
    ResultFigures figures;
    figures[s0] = 1 + number % 3 + (number * 37 % 1000) / 1000.0;
    figures[s1] = 0.1 + number % 7 / 100.0;
    figures[dC0] = 4.8119;
    return FiguresJsonText(figures);
}

void PrefillSqliteArchive(const std::string& file, int count, int kits, const std::function<NewRun(int)>& runOf)
{
    // A store is constructed and dropped on the file before the raw connection opens it.
    SqliteRunStore{file};
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* chain = nullptr;
    sqlite3_stmt* runs = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO chain (seq, hash) VALUES (?, ?)", -1, &chain, nullptr);
    // ?1 fills both id and seq; transcript is an empty blob and lot is NULL.
    sqlite3_prepare_v2(db,
                       "INSERT INTO runs (id, seq, at, kit, material, lot, operator, valid, file, samples,"
                       " sample_key, project, calc_json, transcript, content_hash, figures)"
                       " VALUES (?1, ?1, ?2, ?3, ?4, NULL, ?5, 1, ?6, ?7, ?8, ?9, ?10, x'', ?11, ?12)",
                       -1, &runs, nullptr);
    for (int i = 1; i <= count; ++i) {
        NewRun run = runOf(i);
        // Overrides runOf's kit: with kits 6, i = 1..6 gives kits 2..6 then 1; with kits 1 every
        // run is kit 1.
        run.facts.kit = 1 + i % kits;
        const std::string figures = SomeFigures(i);
        const std::string samples = EncodeTextList(run.facts.samples);
        const std::string key = SampleSearchKey(run.facts.samples);
        const std::string id = std::to_string(i);
        sqlite3_bind_int(chain, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy each value, which the temporary string bound for the
        // content hash below needs, since it dies before the step.
        sqlite3_bind_text(chain, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(chain);
        sqlite3_reset(chain);
        sqlite3_bind_int(runs, 1, i);
        sqlite3_bind_text(runs, 2, run.facts.at.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(runs, 3, run.facts.kit);
        sqlite3_bind_text(runs, 4, run.facts.material.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(runs, 5, run.facts.operatorName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(runs, 6, run.facts.file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(runs, 7, samples.data(), static_cast<int>(samples.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(runs, 8, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(runs, 9, run.project.data(), static_cast<int>(run.project.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(runs, 10, run.calcJson.data(), static_cast<int>(run.calcJson.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(runs, 11, ("prefill-" + id).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(runs, 12, figures.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(runs);
        sqlite3_reset(runs);
    }
    // sqlite3_close leaves the connection open while prepared statements remain, so both are
    // finalized first.
    sqlite3_finalize(chain);
    sqlite3_finalize(runs);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace quvo::bench
