#pragma once

#include <QString>

class TestDb;

// Spellings a user may take for one code or name, with whether the database holds them
// as one key. Folding by Unicode's rules joins every pair; the engines do not:
//   micro sign U+00B5 / Greek mu U+03BC  apart on both engines
//   A-umlaut / a-umlaut                  apart on SQLite; on a server, as its locale says
//   full-width A / a (U+FF21 / U+FF41)   apart on SQLite; on a server, as its locale says
//   ASCII A / a                          one key on both engines
// For a data-driven test: columns "a", "b" (QString) and "joined" (int: 1 one key,
// 0 apart, -1 as the server's lower() says), one row per pair.
void addTwinRows(const QString& prefix = QString(), const QString& suffix = QString());
// Whether the pair is one key on the test's engine: the row's word, or for -1 the
// server's own lower() of both (SQLite keeps every such pair apart).
bool twinsJoined(TestDb& db, const QString& a, const QString& b, int joined);
