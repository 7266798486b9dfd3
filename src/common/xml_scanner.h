#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <vector>

// A quick pull reader for the large XML parts of a workbook (the sheet and its shared
// strings), with the reading interface of the reader's general XML parser so one body of
// code reads either.
//
// It takes only the plain form these parts are written in: UTF-8, elements and attributes
// with ASCII names, namespace prefixes declared in scope, the predefined entities and
// character references. Whatever falls outside (a comment, CDATA, a DOCTYPE, a processing
// instruction, a literal carriage return, a nesting or text beyond the caps) and every
// fault of the XML makes it decline: hasError() and declined() turn true, atEnd() too, and
// the caller reads the part again with the general parser, so a refused or unusual part
// gets that parser's own reading and message.
class XmlScanner {
public:
    enum TokenType { Invalid, StartElement, EndElement, Characters, EndDocument };

    // Element nesting beyond maxDepth and element text beyond maxTextChars (counted as
    // elementText() gathers it) are declined.
    XmlScanner(const QByteArray& xml, int maxDepth, qint64 maxTextChars);

    TokenType next();
    bool atEnd() const { return m_atEnd; }
    bool isStartElement() const { return m_token == StartElement; }
    bool isEndElement() const { return m_token == EndElement; }
    bool hasError() const { return m_declined; }
    bool declined() const { return m_declined; }

    // The local name of the current element (without its prefix).
    QStringView name() const { return m_name; }
    // The current text (Characters).
    QStringView text() const { return m_text; }
    int depth() const { return m_depth; }

    // The attributes of the current start element, without namespace declarations; values
    // stay valid as long as the scanner lives.
    struct Attributes {
        struct Attribute {
            QStringView qualifiedName;
            QStringView value;
        };
        QVarLengthArray<Attribute, 12> list;
        // Empty when the element has no attribute of that qualified name.
        QStringView value(QLatin1StringView qualifiedName) const;
    };
    Attributes attributes() const;

    // The character data of the current element and of everything inside it.
    QString elementText();
    // Skips the current element with all it holds.
    void skipElement();

    // Declined parts are read again by the general parser, whose message counts.
    QString problem(const QString&) const { return QString(); }

private:
    void decline();
    bool skipSpace();
    char16_t scanEqualsQuote();
    bool scanDeclaration();
    bool scanStartTag();
    bool scanEndTag();
    bool scanText();
    bool scanName(QStringView* qualified, qsizetype* colon);
    bool scanAttributeValue(char16_t quote, QStringView* value);
    bool decodeReference(char16_t** out, char32_t* code);
    bool prefixDeclared(QStringView prefix) const;

    QString m_doc;
    char16_t* m_at = nullptr;
    char16_t* m_end = nullptr;
    int m_maxDepth;
    qint64 m_maxTextChars;
    qint64 m_textChars = 0;

    TokenType m_token = Invalid;
    bool m_atEnd = false;
    bool m_declined = false;
    bool m_rootSeen = false;
    bool m_pendingEnd = false; // a self-closing element's end is the next token
    int m_depth = 0;
    QStringView m_name;
    QStringView m_text;

    struct Attr {
        QStringView qualifiedName;
        qsizetype colon;
        QStringView value;
    };
    std::vector<Attr> m_attrs;
    struct Open {
        QStringView qualifiedName;
        qsizetype colon;
    };
    std::vector<Open> m_open; // the open elements, innermost last
    struct Declaration {
        QStringView prefix;
        int depth;
    };
    std::vector<Declaration> m_prefixes;
};
