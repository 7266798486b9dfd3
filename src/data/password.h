#pragma once

#include <QString>

// Account passwords are stored as salted PBKDF2-SHA256 hashes:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
QString hashPassword(const QString& plain);
bool verifyPassword(const QString& plain, const QString& stored);
