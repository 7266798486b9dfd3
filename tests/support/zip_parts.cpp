/*
 * Reads and writes zip packages part by part through libzip, with a minimal one-sheet .xlsx
 * builder on top of the writer. Reading copies each entry into memory in archive order and gives
 * up with an empty list at the first entry it cannot open or read in full. Writing adds every part
 * from its in-memory buffer, and the package is only written out when zip_close runs.
 */
#include "zip_parts.h"

#include <QFile>

#include <zip.h>

QList<ZipPart> readZipParts(const QString& path)
{
    QList<ZipPart> parts;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return parts;
    const zip_int64_t entries = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        // The stat comes before the open because st.size sizes the buffer below; a failed stat
        // counts the same as a failed open.
        zip_file_t* f = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
        if (!f) {
            // A partial list is never returned, so callers see an unreadable package as empty.
            parts.clear();
            break;
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (n != zip_int64_t(st.size)) {
            parts.clear();
            break;
        }
        parts << ZipPart{QString::fromUtf8(st.name), data};
    }
    // The archive was opened read-only, so discarding it only closes it.
    zip_discard(z);
    return parts;
}

bool writeZipParts(const QString& path, const QList<ZipPart>& parts)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const ZipPart& p : parts) {
        // libzip reads the buffers at zip_close; `parts` outlives it.
        zip_source_t* src = zip_source_buffer(z, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        // ZIP_FL_OVERWRITE lets a later part with the same name replace the earlier one instead of
        // failing.
        if (!src || zip_file_add(z, p.name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            // Discarding abandons the archive without committing the parts added so far.
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

bool writeSheetXlsx(const QString& path, const QByteArray& sheet, const QByteArray& shared)
{
    const QByteArray rel("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QList<ZipPart> parts = {
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
             + rel + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
             + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel
             + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
    };
    // The workbook relationships name sharedStrings.xml either way; the part itself is added only
    // when it is given.
    if (!shared.isEmpty())
        parts << ZipPart{QStringLiteral("xl/sharedStrings.xml"), shared};
    return writeZipParts(path, parts);
}
