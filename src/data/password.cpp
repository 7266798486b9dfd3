#include "data/password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {
constexpr int kIterations = 120000;
constexpr int kKeyLength = 32;

// PBKDF2 with HMAC-SHA256 (RFC 8018), one block: the key is no longer than the hash.
// Written here rather than taken from Qt's network module, which the program would load
// at every start for this alone.
QByteArray derive(const QString& plain, const QByteArray& salt, int iterations)
{
    static_assert(kKeyLength <= 32, "one SHA-256 block");
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, plain.toUtf8());
    mac.addData(salt);
    mac.addData("\0\0\0\1", 4);
    QByteArray u = mac.result();
    QByteArray key = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype k = 0; k < key.size(); ++k)
            key[k] = char(key[k] ^ u[k]);
    }
    return key.left(kKeyLength);
}
} // namespace

QString hashPassword(const QString& plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray key = derive(plain, salt, kIterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString& plain, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(plain, salt, iterations);
    if (actual.size() != expected.size() || expected.isEmpty())
        return false;
    // Compare every byte, so the time taken does not tell how much matched.
    unsigned char diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}
