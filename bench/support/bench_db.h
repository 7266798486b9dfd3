#pragma once

#include <QString>
#include <functional>

class Db;

// Size and shape of the generated database. The defaults give the benchmark database:
// a few thousand items, a dozen locations and a million movements over three years.
struct GenOptions {
    int materials = 3500;
    int products = 1500;
    int locations = 12;
    int partners = 200;
    int accounts = 8;
    qint64 movements = 1000000;
    int firstYear = 2022;
    int years = 3;
    int lastYear() const { return firstYear + years - 1; }
    unsigned seed = 20240611;
    // Rows per transaction; each transaction runs several rows per INSERT statement.
    int batchRows = 50000;
    // Called after every committed batch with the movements written so far.
    std::function<void(qint64 done, qint64 total)> progress;
};

// Fills an open database that holds the fresh schema (createSchema) with items, bills of
// materials, locations, partners, accounts, closing dates and movements of every kind,
// deterministically from opt.seed. Works on both engines. False with *error on failure.
bool generateLargeDb(Db& db, const GenOptions& opt, QString* error);

// Names the generator uses, for benchmarks that need a location, an item or a partner
// that certainly has movements.
QString benchLocation(int i); // 0-based
QString benchMaterial(int i);
QString benchProduct(int i);
QString benchPartner(int i);

// Opens (creating it when missing) a database in programDir as make_large_db does: an
// existing CONPATH.txt is kept, otherwise "S" is written; a missing or empty database is
// initialised and generated. Leaves *db open. Prints progress to stderr.
bool openOrGenerate(Db& db, const GenOptions& opt, QString* error);
