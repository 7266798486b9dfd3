#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The parts of a zip package (an .xlsx) by name, for tests that build or alter workbooks
// part by part.
struct ZipPart {
    QString name;
    QByteArray data;
};

// Every part of the package at path, in its order; empty when it cannot be read.
QList<ZipPart> readZipParts(const QString& path);

// Writes the parts, deflated, as a new package at path. False on failure.
bool writeZipParts(const QString& path, const QList<ZipPart>& parts);

// A one-sheet .xlsx around the given sheet part, byte for byte, with a shared-string part
// when `shared` is not empty.
bool writeSheetXlsx(const QString& path, const QByteArray& sheet, const QByteArray& shared = QByteArray());
