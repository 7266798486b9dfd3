#include "data/schema.h"

#include "data/db.h"
#include "data/password.h"

#include <QStringList>

namespace {

// Names and codes compare and sort without letter case (NOCASE); dates, kinds and
// flags stay plain text so the stock sums stay cheap.
const char* const kSqliteDdl[] = {
    "CREATE TABLE TA0 (mem TEXT)",
    "CREATE TABLE TA1 (row_usr INTEGER NOT NULL DEFAULT 1100, row_cst_nam INTEGER NOT NULL DEFAULT 1600,"
    " row_gbn INTEGER NOT NULL DEFAULT 1500, row_cod INTEGER NOT NULL DEFAULT 1300,"
    " row_nam INTEGER NOT NULL DEFAULT 3000, row_kyu INTEGER NOT NULL DEFAULT 2500,"
    " row_dan INTEGER NOT NULL DEFAULT 800, row_cnt INTEGER NOT NULL DEFAULT 1100,"
    " row_mon INTEGER NOT NULL DEFAULT 1400, cfg_dot_cnt INTEGER NOT NULL DEFAULT 0,"
    " cfg_dot_mon INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE TA2 (grp TEXT COLLATE NOCASE NOT NULL DEFAULT '', nam TEXT COLLATE NOCASE NOT NULL UNIQUE,"
    " pas TEXT NOT NULL DEFAULT '', m_xls INTEGER NOT NULL DEFAULT 0, m_add INTEGER NOT NULL DEFAULT 0,"
    " m_edt INTEGER NOT NULL DEFAULT 0, m_del INTEGER NOT NULL DEFAULT 0, m_stc INTEGER NOT NULL DEFAULT 0,"
    " big TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE TA3 (dat TEXT NOT NULL UNIQUE, big TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE TB1 (chk TEXT NOT NULL DEFAULT '', gbn TEXT NOT NULL DEFAULT '',"
    " nam TEXT COLLATE NOCASE NOT NULL UNIQUE, dam TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " tel TEXT COLLATE NOCASE NOT NULL DEFAULT '', fax TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " big TEXT COLLATE NOCASE NOT NULL DEFAULT '')",
    "CREATE TABLE TB2 (lev INTEGER NOT NULL DEFAULT 0, gbn TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " cod TEXT COLLATE NOCASE NOT NULL UNIQUE, nam TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " kyu TEXT COLLATE NOCASE NOT NULL DEFAULT '', dan TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " ipt REAL NOT NULL DEFAULT 0, cht REAL NOT NULL DEFAULT 0, stc REAL NOT NULL DEFAULT 0,"
    " big TEXT COLLATE NOCASE NOT NULL DEFAULT '')",
    "CREATE TABLE TC1 (idx INTEGER PRIMARY KEY, grp TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " chk TEXT NOT NULL DEFAULT '', mgm TEXT NOT NULL DEFAULT 'N', gbn TEXT NOT NULL DEFAULT '',"
    " dat TEXT NOT NULL DEFAULT '', cst TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " cod TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " ipt_cnt REAL NOT NULL DEFAULT 0, ipt_mon REAL NOT NULL DEFAULT 0, ipt_tot REAL NOT NULL DEFAULT 0,"
    " cht_cnt REAL NOT NULL DEFAULT 0, cht_mon REAL NOT NULL DEFAULT 0, cht_tot REAL NOT NULL DEFAULT 0,"
    " big TEXT COLLATE NOCASE NOT NULL DEFAULT '', usr TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " fle TEXT NOT NULL DEFAULT '', pdx INTEGER NOT NULL DEFAULT 0, rdx INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE LK1 (mcod TEXT COLLATE NOCASE NOT NULL, scod TEXT COLLATE NOCASE NOT NULL,"
    " cnt REAL NOT NULL DEFAULT 0, UNIQUE (mcod, scod))",
    // ses keeps one workstation's requirement entries apart from another's.
    "CREATE TABLE LK_TMP (cod TEXT COLLATE NOCASE NOT NULL, nam TEXT NOT NULL DEFAULT '',"
    " cnt REAL NOT NULL DEFAULT 0, ses TEXT NOT NULL DEFAULT '')",
    // The workbook forms ask whether a file of the same name was posted before; only the
    // rows they wrote carry a name, so the index stays small and the question is a look-up
    // instead of a pass over every movement.
    "CREATE INDEX TC1_fle ON TC1 (fle COLLATE NOCASE) WHERE fle <> ''",
};

const char* const kPostgresDdl[] = {
    "CREATE TABLE TA0 (mem text)",
    "CREATE TABLE TA1 (row_usr integer NOT NULL DEFAULT 1100, row_cst_nam integer NOT NULL DEFAULT 1600,"
    " row_gbn integer NOT NULL DEFAULT 1500, row_cod integer NOT NULL DEFAULT 1300,"
    " row_nam integer NOT NULL DEFAULT 3000, row_kyu integer NOT NULL DEFAULT 2500,"
    " row_dan integer NOT NULL DEFAULT 800, row_cnt integer NOT NULL DEFAULT 1100,"
    " row_mon integer NOT NULL DEFAULT 1400, cfg_dot_cnt integer NOT NULL DEFAULT 0,"
    " cfg_dot_mon integer NOT NULL DEFAULT 0)",
    "CREATE TABLE TA2 (grp text NOT NULL DEFAULT '', nam text NOT NULL UNIQUE,"
    " pas text NOT NULL DEFAULT '', m_xls integer NOT NULL DEFAULT 0, m_add integer NOT NULL DEFAULT 0,"
    " m_edt integer NOT NULL DEFAULT 0, m_del integer NOT NULL DEFAULT 0, m_stc integer NOT NULL DEFAULT 0,"
    " big text NOT NULL DEFAULT '')",
    "CREATE TABLE TA3 (dat text NOT NULL UNIQUE, big text NOT NULL DEFAULT '')",
    "CREATE TABLE TB1 (chk text NOT NULL DEFAULT '', gbn text NOT NULL DEFAULT '',"
    " nam text NOT NULL UNIQUE, dam text NOT NULL DEFAULT '', tel text NOT NULL DEFAULT '',"
    " fax text NOT NULL DEFAULT '', big text NOT NULL DEFAULT '')",
    "CREATE TABLE TB2 (lev integer NOT NULL DEFAULT 0, gbn text NOT NULL DEFAULT '',"
    " cod text NOT NULL UNIQUE, nam text NOT NULL DEFAULT '', kyu text NOT NULL DEFAULT '',"
    " dan text NOT NULL DEFAULT '', ipt double precision NOT NULL DEFAULT 0,"
    " cht double precision NOT NULL DEFAULT 0, stc double precision NOT NULL DEFAULT 0,"
    " big text NOT NULL DEFAULT '')",
    // A closing sets mgm on every movement up to its date, which on a long period means
    // every row of the oldest pages. mgm is in no index, so with room left on each page
    // for a new version of every row the server updates them in place instead of adding
    // an entry to each of the table's indexes per row (15 s against under 2 s for a third
    // of a million movements).
    "CREATE TABLE TC1 (idx bigint PRIMARY KEY, grp text NOT NULL DEFAULT '',"
    " chk text NOT NULL DEFAULT '', mgm text NOT NULL DEFAULT 'N', gbn text NOT NULL DEFAULT '',"
    " dat text NOT NULL DEFAULT '', cst text NOT NULL DEFAULT '', cod text NOT NULL DEFAULT '',"
    " ipt_cnt double precision NOT NULL DEFAULT 0, ipt_mon double precision NOT NULL DEFAULT 0,"
    " ipt_tot double precision NOT NULL DEFAULT 0, cht_cnt double precision NOT NULL DEFAULT 0,"
    " cht_mon double precision NOT NULL DEFAULT 0, cht_tot double precision NOT NULL DEFAULT 0,"
    " big text NOT NULL DEFAULT '', usr text NOT NULL DEFAULT '', fle text NOT NULL DEFAULT '',"
    " pdx bigint NOT NULL DEFAULT 0, rdx bigint NOT NULL DEFAULT 0) WITH (fillfactor = 50)",
    "CREATE TABLE LK1 (mcod text NOT NULL, scod text NOT NULL,"
    " cnt double precision NOT NULL DEFAULT 0, UNIQUE (mcod, scod))",
    "CREATE TABLE LK_TMP (cod text NOT NULL, nam text NOT NULL DEFAULT '',"
    " cnt double precision NOT NULL DEFAULT 0, ses text NOT NULL DEFAULT '')",
    // Plain text keeps every join and stock sum a plain byte compare; letter case is
    // handled where typed text is looked up (lower() on both sides), and these keep the
    // keys unique without letter case and serve those look-ups.
    "CREATE UNIQUE INDEX TA2_nam_lower ON TA2 (lower(nam))",
    "CREATE UNIQUE INDEX TB1_nam_lower ON TB1 (lower(nam))",
    "CREATE UNIQUE INDEX TB2_cod_lower ON TB2 (lower(cod))",
    "CREATE UNIQUE INDEX LK1_cod_lower ON LK1 (lower(mcod), lower(scod))",
    // See the embedded schema: the question whether a workbook was posted before.
    "CREATE INDEX TC1_fle ON TC1 (lower(fle)) WHERE fle <> ''",
};

// The same on both engines.
const char* const kCommonDdl[] = {
    // The stock sums read only these indexes, never the table.
    "CREATE INDEX TC1_grp_cod ON TC1 (grp, cod, dat, ipt_cnt, cht_cnt)",
    "CREATE INDEX TC1_cod_grp ON TC1 (cod, grp, dat, ipt_cnt, cht_cnt)",
    "CREATE INDEX TC1_grp_chk ON TC1 (grp, chk, dat)",
    "CREATE INDEX TC1_dat ON TC1 (dat)",
    "CREATE INDEX TC1_usr ON TC1 (usr, dat)",
    "CREATE INDEX TC1_pdx ON TC1 (pdx)",
    "CREATE INDEX TC1_rdx ON TC1 (rdx)",
    "CREATE INDEX LK1_scod ON LK1 (scod)",
    "CREATE INDEX LK_TMP_ses ON LK_TMP (ses, cod)",
    // The components of the products in a calculation's requirement entries, each code
    // once per calculation (a code listed twice would count its stock twice).
    "CREATE VIEW Qsub01 AS SELECT DISTINCT q.ses AS ses, k.scod AS cod"
    " FROM LK1 k INNER JOIN LK_TMP q ON q.cod = k.mcod",
};

const char* const kTables[] = {"ta0", "ta1", "ta2", "ta3", "tb1", "tb2", "tc1", "lk1", "lk_tmp"};

} // namespace

bool schemaHasTables(Db& db, bool* failed)
{
    *failed = false;
    QVariantList names;
    for (const char* t : kTables)
        names << QString::fromLatin1(t);
    QString in;
    for (int i = 0; i < names.size(); ++i)
        in += (i ? QStringLiteral(",?") : QStringLiteral("?"));
    const QString sql = db.engine() == Engine::Sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND lower(name) IN (%1)").arg(in)
        : QStringLiteral("SELECT table_name FROM information_schema.tables"
                         " WHERE table_schema = current_schema() AND lower(table_name) IN (%1)").arg(in);
    const Found f = db.query(sql, names);
    if (f == Found::Failed)
        *failed = true;
    return f == Found::Row;
}

bool createSchema(Db& db, QString* error)
{
    Transaction tx(db);
    if (!tx.ok()) {
        *error = tx.error();
        return false;
    }
    QStringList statements;
    if (db.engine() == Engine::Sqlite) {
        for (const char* s : kSqliteDdl)
            statements << QString::fromLatin1(s);
    } else {
        for (const char* s : kPostgresDdl)
            statements << QString::fromLatin1(s);
    }
    for (const char* s : kCommonDdl)
        statements << QString::fromLatin1(s);
    for (const QString& s : statements) {
        if (db.exec(s) < 0) {
            *error = db.lastError();
            return false;
        }
    }
    if (db.exec(QStringLiteral("INSERT INTO TA1 (row_usr, row_cst_nam, row_gbn, row_cod, row_nam, row_kyu,"
                               " row_dan, row_cnt, row_mon, cfg_dot_cnt, cfg_dot_mon)"
                               " VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                {1100, 1600, 1500, 1300, 3000, 2500, 800, 1100, 1400, 0, 0}) < 0
        || db.exec(QStringLiteral("INSERT INTO TA2 (grp, nam, pas, m_xls, m_add, m_edt, m_del, m_stc, big)"
                                  " VALUES (?,?,?,?,?,?,?,?,?)"),
                   {QStringLiteral("통합관리"), QStringLiteral("chief"), hashPassword(QStringLiteral("chief")),
                    1, 1, 1, 1, 1, QStringLiteral("관리자")}) < 0
        // A dated entry needs a closing date before it: one far in the past lets a new
        // database take its first receipt at once and closes nothing.
        || db.exec(QStringLiteral("INSERT INTO TA3 (dat, big) VALUES (?, ?)"),
                   {QStringLiteral("1900-01-01"), QStringLiteral("초기설정")}) < 0) {
        *error = db.lastError();
        return false;
    }
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    if (db.engine() == Engine::Sqlite) {
        // Readers on other workstations keep reading while one writes.
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    return true;
}

bool initDatabase(const QString& programDir, const QString& serverDatabase, QString* error)
{
    Db db(programDir);
    db.setServerDatabase(serverDatabase);
    db.setAllowCreate(true);
    if (!db.db_open()) {
        *error = QStringLiteral("데이터베이스에 연결하지 못하였습니다: ") + db.lastError();
        return false;
    }
    bool failed = false;
    const bool has = schemaHasTables(db, &failed);
    if (failed) {
        *error = QStringLiteral("데이터베이스를 확인하지 못하였습니다: ") + db.lastError();
        return false;
    }
    if (has) {
        *error = QStringLiteral("이미 테이블이 있는 데이터베이스입니다. 새 데이터베이스를 만들지 않았습니다.");
        return false;
    }
    QString e;
    if (!createSchema(db, &e)) {
        *error = QStringLiteral("데이터베이스를 만들지 못하였습니다: ") + e;
        return false;
    }
    return true;
}
