/*
 * Decodes a UTF-8 workbook part once into a QString, then walks it with the pointers m_at and
 * m_end, giving one token per next() call: start element, end element, text or end of document.
 * Names, attribute values and text are views into that string. References are decoded in place
 * over characters already read, so every view stays valid while the scanner lives. Start tags push
 * onto m_open and record namespace prefixes with their depth, and end tags or self-closing
 * elements pop them again. Any form the scanner does not take calls decline(), after which next()
 * returns Invalid at once.
 */
#include "common/xml_scanner.h"

#include <QStringDecoder>

namespace {

// Only the four XML white-space characters count; other Unicode spaces are text or name faults.
bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Names start with an ASCII letter or underscore only, so a name starting with a digit or a
// non-ASCII letter fails scanName and declines the part.
bool isNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// Characters XML allows in a document.
bool isXmlChar(char32_t c)
{
    // Checked only on character references, so "&#0;" or a reference to 0xD800 is declined.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// colon is the index of the prefix's colon within qualified, or -1; "x:row" with colon 1 gives
// "row".
QStringView localName(QStringView qualified, qsizetype colon)
{
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

const QLatin1StringView kXmlUri("http://www.w3.org/XML/1998/namespace");
const QLatin1StringView kXmlnsUri("http://www.w3.org/2000/xmlns/");

} // namespace

XmlScanner::XmlScanner(const QByteArray& xml, int maxDepth, qint64 maxTextChars)
    : m_maxDepth(maxDepth)
    , m_maxTextChars(maxTextChars)
{
    // Malformed UTF-8 declines the part before the pointers are set, leaving m_at and m_end both
    // null.
    QStringDecoder decoder(QStringDecoder::Utf8);
    m_doc = decoder(xml);
    if (decoder.hasError()) {
        decline();
        return;
    }
    // Writable storage owned by m_doc: all later in-place decoding writes here, and every
    // QStringView handed out points into it.
    m_at = reinterpret_cast<char16_t*>(m_doc.data());
    m_end = m_at + m_doc.size();
    // A leading byte order mark is skipped.
    if (m_at < m_end && *m_at == 0xFEFF)
        ++m_at;
    if (!scanDeclaration())
        decline();
}

void XmlScanner::decline()
{
    // Setting m_atEnd makes next() return Invalid from now on and stops the loops in elementText
    // and skipElement.
    m_declined = true;
    m_atEnd = true;
    m_token = Invalid;
}

// The XML declaration in its usual form: version 1.0, UTF-8, an optional standalone flag.
bool XmlScanner::scanDeclaration()
{
    const QStringView head(u"<?xml");
    // "<?xml" must be followed by white space, so "<?xml-stylesheet" is not taken as a declaration
    // and is declined later as a processing instruction.
    if (m_end - m_at < head.size() + 1 || QStringView(m_at, head.size()) != head || !isSpace(m_at[head.size()]))
        return true; // no declaration; a processing instruction is declined when met
    m_at += head.size();
    // One pseudo-attribute; where it is missing, nothing is consumed.
    auto pseudo = [this](QLatin1StringView name, QStringView* value) {
        // from is taken before the white space is skipped, so a missing pseudo-attribute rewinds
        // fully and the next one, or the closing "?>", sees the same input.
        char16_t* const from = m_at;
        char16_t quote = 0;
        if (skipSpace() && m_end - m_at >= name.size() && QStringView(m_at, name.size()) == name) {
            m_at += name.size();
            quote = scanEqualsQuote();
        }
        char16_t* const start = m_at;
        while (quote && m_at < m_end && *m_at != quote)
            ++m_at;
        if (!quote || m_at == m_end) {
            m_at = from;
            return false;
        }
        *value = QStringView(start, m_at++);
        return true;
    };
    QStringView value;
    // The order is fixed: with standalone written before encoding, the encoding lookup rewinds,
    // standalone is read, and "encoding" is then left where "?>" is expected, so the part is
    // declined.
    if (!pseudo(QLatin1StringView("version"), &value) || value != QLatin1StringView("1.0"))
        return false;
    if (pseudo(QLatin1StringView("encoding"), &value)
        && value.compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) != 0)
        return false;
    if (pseudo(QLatin1StringView("standalone"), &value) && value != QLatin1StringView("yes")
        && value != QLatin1StringView("no"))
        return false;
    skipSpace();
    if (m_end - m_at < 2 || m_at[0] != u'?' || m_at[1] != u'>')
        return false;
    m_at += 2;
    return true;
}

XmlScanner::TokenType XmlScanner::next()
{
    // After decline or EndDocument the same token is repeated.
    if (m_atEnd)
        return m_token;
    auto closeElement = [this]() {
        // The name is read before the pop; it views m_doc, so it outlives the popped entry.
        m_name = localName(m_open.back().qualifiedName, m_open.back().colon);
        // Prefixes declared on the closing element were pushed with its depth, which equals
        // m_depth here, so they leave scope with it.
        while (!m_prefixes.empty() && m_prefixes.back().depth == m_depth)
            m_prefixes.pop_back();
        m_open.pop_back();
        --m_depth;
        return m_token = EndElement;
    };
    // A self-closing tag gave StartElement on the last call; its EndElement comes now without
    // reading input, as it would for an empty element written as a start tag followed by an end
    // tag.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        return closeElement();
    }
    for (;;) {
        if (m_at == m_end) {
            // Input that ends with an element still open, or with no root at all, is declined
            // rather than reported as EndDocument.
            if (m_depth > 0 || !m_rootSeen) {
                decline();
                return m_token;
            }
            m_atEnd = true;
            return m_token = EndDocument;
        }
        if (*m_at == u'<') {
            if (m_at + 1 < m_end && m_at[1] == u'/') {
                if (!scanEndTag()) {
                    decline();
                    return m_token;
                }
                return closeElement();
            }
            // A second root element, a comment, CDATA, a DOCTYPE or a processing instruction.
            if ((m_rootSeen && m_depth == 0) || !scanStartTag()) {
                decline();
                return m_token;
            }
            return m_token = StartElement;
        }
        if (m_depth == 0) {
            // Only white space may stand around the root element.
            skipSpace();
            if (m_at < m_end && *m_at != u'<') {
                decline();
                return m_token;
            }
            continue;
        }
        // Everything up to the next '<' is one Characters token, references included.
        if (!scanText()) {
            decline();
            return m_token;
        }
        return m_token = Characters;
    }
}

// Skips white space; true when there was some.
bool XmlScanner::skipSpace()
{
    const char16_t* from = m_at;
    while (m_at < m_end && isSpace(*m_at))
        ++m_at;
    return m_at != from;
}

// The equals sign between an attribute's name and its value, with the white space allowed
// around it, and the value's opening quote: that quote, or 0 when the form is wrong.
char16_t XmlScanner::scanEqualsQuote()
{
    skipSpace();
    if (m_at == m_end || *m_at != u'=')
        return 0;
    ++m_at;
    skipSpace();
    if (m_at == m_end || (*m_at != u'"' && *m_at != u'\''))
        return 0;
    // Returns the quote and steps past it, leaving m_at on the value's first character.
    return *m_at++;
}

// An ASCII name with at most one colon, which must have a name on either side.
bool XmlScanner::scanName(QStringView* qualified, qsizetype* colon)
{
    char16_t* start = m_at;
    if (m_at == m_end || !isNameStart(*m_at))
        return false;
    *colon = -1;
    ++m_at;
    while (m_at < m_end) {
        const char16_t c = *m_at;
        if (isNameChar(c)) {
            ++m_at;
        } else if (c == u':') {
            // "a:b:c", "a:" and "a:1" all fail here; for "x:row", colon is set to 1, an offset
            // within the name.
            if (*colon >= 0 || m_at + 1 == m_end || !isNameStart(m_at[1]))
                return false;
            *colon = m_at - start;
            ++m_at;
        } else {
            break;
        }
    }
    *qualified = QStringView(start, m_at);
    return true;
}

bool XmlScanner::prefixDeclared(QStringView prefix) const
{
    // Searches from the innermost declaration outward; only the prefix's presence matters, not its
    // URI.
    for (auto it = m_prefixes.rbegin(); it != m_prefixes.rend(); ++it)
        if (it->prefix == prefix)
            return true;
    return false;
}

bool XmlScanner::scanStartTag()
{
    // next() calls this only when *m_at is '<'.
    ++m_at; // '<'
    QStringView qualified;
    qsizetype colon = -1;
    if (!scanName(&qualified, &colon))
        return false;
    const int depth = m_depth + 1;
    // With maxDepth 2 the root is depth 1 and its child depth 2; a grandchild at depth 3 is
    // declined.
    if (depth > m_maxDepth)
        return false;
    // m_attrs is reused, so the previous start element's attributes are gone after this tag,
    // though their views into m_doc stay valid.
    m_attrs.clear();
    bool selfClosing = false;
    for (;;) {
        const bool spaced = skipSpace();
        if (m_at == m_end)
            return false;
        if (*m_at == u'>') {
            ++m_at;
            break;
        }
        if (*m_at == u'/') {
            if (m_at + 1 == m_end || m_at[1] != u'>')
                return false;
            m_at += 2;
            selfClosing = true;
            break;
        }
        // For "<a b='1'c='2'>", c follows the quote with no space and is declined.
        if (!spaced)
            return false; // attributes are parted by white space
        Attr a;
        if (!scanName(&a.qualifiedName, &a.colon))
            return false;
        const char16_t quote = scanEqualsQuote();
        if (!quote || !scanAttributeValue(quote, &a.value))
            return false;
        for (const Attr& other : m_attrs)
            if (other.qualifiedName == a.qualifiedName)
                return false;
        m_attrs.push_back(a);
    }

    // Namespace declarations are no attributes; names starting with "xml" otherwise are
    // reserved and left to the general parser.
    const QLatin1StringView xmlns("xmlns");
    for (auto it = m_attrs.begin(); it != m_attrs.end();) {
        const QStringView prefix = it->colon < 0 ? QStringView() : it->qualifiedName.left(it->colon);
        if (it->qualifiedName == xmlns || prefix == xmlns) {
            // Binding the default namespace or any prefix to the xml or xmlns namespace URI is
            // declined.
            if (it->value == kXmlUri || it->value == kXmlnsUri)
                return false;
            if (prefix == xmlns) {
                const QStringView declared = it->qualifiedName.mid(it->colon + 1);
                // Undeclaring a prefix with an empty value, or declaring one that starts with xml
                // in any case, is declined.
                if (it->value.isEmpty() || declared.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive))
                    return false;
                // Recorded at the new element's depth, so the prefix covers this element and its
                // content until closeElement pops it.
                m_prefixes.push_back({declared, depth});
            }
            // Erased so attributes() never lists namespace declarations; a default namespace is
            // dropped without a record, as unprefixed names need no check.
            it = m_attrs.erase(it);
            continue;
        }
        // "xml:space" passes; any other attribute name starting with xml in any case, such as
        // "XMLfoo", is declined.
        if (it->qualifiedName.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive)
            && prefix != QLatin1StringView("xml"))
            return false;
        ++it;
    }
    // The element's own prefix may be declared on this very tag, since those declarations were
    // pushed above.
    if (qualified.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive)
        || (colon >= 0 && !prefixDeclared(qualified.left(colon))))
        return false;
    for (auto it = m_attrs.begin(); it != m_attrs.end(); ++it) {
        if (it->colon < 0)
            continue;
        const QStringView prefix = it->qualifiedName.left(it->colon);
        if (prefix != QLatin1StringView("xml") && !prefixDeclared(prefix))
            return false;
        // Two prefixes may name one namespace: the same local name twice is left to the
        // general parser rather than compared by namespace here.
        const QStringView local = localName(it->qualifiedName, it->colon);
        for (auto other = m_attrs.begin(); other != it; ++other)
            if (other->colon >= 0 && localName(other->qualifiedName, other->colon) == local)
                return false;
    }

    m_open.push_back({qualified, colon});
    m_depth = depth;
    m_name = localName(qualified, colon);
    m_rootSeen = true;
    m_pendingEnd = selfClosing;
    return true;
}

bool XmlScanner::scanEndTag()
{
    m_at += 2; // "</"
    QStringView qualified;
    qsizetype colon = -1;
    if (!scanName(&qualified, &colon))
        return false;
    skipSpace();
    if (m_at == m_end || *m_at != u'>')
        return false;
    ++m_at;
    // The end tag must repeat the open element's qualified name exactly, prefix included; depth
    // and prefix cleanup happen in closeElement.
    return !m_open.empty() && m_open.back().qualifiedName == qualified;
}

// Decodes the entity or character reference at m_at into *out (never past m_at, as every
// reference is longer than what it stands for) and steps over it.
bool XmlScanner::decodeReference(char16_t** out, char32_t* code)
{
    const char16_t* p = m_at + 1;
    if (p < m_end && *p == u'#') {
        ++p;
        const bool hex = p < m_end && *p == u'x';
        if (hex)
            ++p;
        char32_t v = 0;
        int digits = 0;
        // "&#x41;" reads digits 4 and 1 into v = 0x41; the bound inside the loop keeps a long
        // digit string from overflowing v.
        for (; p < m_end && *p != u';'; ++p, ++digits) {
            const char16_t c = *p;
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return false;
            v = v * (hex ? 16 : 10) + char32_t(d);
            if (v > 0x10FFFF)
                return false;
        }
        // "&#;" has no digits and a reference with no semicolon before the end both fail.
        if (p == m_end || digits == 0 || !isXmlChar(v))
            return false;
        m_at = const_cast<char16_t*>(p) + 1;
        *code = v;
        // A code point from 0x10000 up takes two UTF-16 units, still fewer than the nine or more
        // characters of its reference.
        if (v >= 0x10000) {
            *(*out)++ = QChar::highSurrogate(v);
            *(*out)++ = QChar::lowSurrogate(v);
        } else {
            *(*out)++ = char16_t(v);
        }
        return true;
    }
    static const struct {
        QStringView name;
        char16_t c;
    } predefined[] = {{u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
    // Names are matched with their semicolon and by case, so "&lt" without ';' or "&LT;" is
    // declined.
    for (const auto& e : predefined) {
        if (m_end - p >= e.name.size() && QStringView(p, e.name.size()) == e.name) {
            m_at = const_cast<char16_t*>(p) + e.name.size();
            *code = e.c;
            *(*out)++ = e.c;
            return true;
        }
    }
    return false; // an entity only a DTD could declare
}

// An attribute value up to its closing quote, decoded in place. Literal tabs and line
// breaks, which XML turns into spaces, are left to the general parser, as are references
// to them.
bool XmlScanner::scanAttributeValue(char16_t quote, QStringView* value)
{
    // out starts at m_at and falls behind it after each reference, writing decoded characters over
    // the source.
    char16_t* start = m_at;
    char16_t* out = m_at;
    while (m_at < m_end) {
        const char16_t c = *m_at;
        if (c == quote) {
            *value = QStringView(start, out);
            ++m_at;
            return true;
        }
        if (c == u'&') {
            char32_t code = 0;
            if (!decodeReference(&out, &code) || code == u'\t' || code == u'\n' || code == u'\r')
                return false;
            continue;
        }
        // Literal control characters including tab and line break, a raw '<', and U+FFFE or U+FFFF
        // are declined.
        if (c < 0x20 || c >= 0xFFFE || c == u'<')
            return false;
        *out++ = c;
        ++m_at;
    }
    return false;
}

// Text up to the next tag, decoded in place. Carriage returns, literal or referenced, are
// left to the general parser.
bool XmlScanner::scanText()
{
    char16_t* start = m_at;
    char16_t* out = m_at;
    while (m_at < m_end && *m_at != u'<') {
        const char16_t c = *m_at;
        if (c == u'&') {
            char32_t code = 0;
            if (!decodeReference(&out, &code) || code == u'\r')
                return false;
            continue;
        }
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n')
                return false;
        } else if (c == u']') {
            // "]]>" may not appear in text, so it declines; a lone ']' is kept.
            if (m_end - m_at >= 3 && m_at[1] == u']' && m_at[2] == u'>')
                return false;
        } else if (c >= 0xFFFE) {
            return false;
        }
        *out++ = c;
        ++m_at;
    }
    if (m_at == m_end)
        return false; // the document ends inside an element
    // m_text ends at out; characters between out and m_at are leftovers of in-place decoding.
    m_text = QStringView(start, out);
    return true;
}

QStringView XmlScanner::Attributes::value(QLatin1StringView qualifiedName) const
{
    // Exact match on the qualified name, so "r" does not find "x:r"; the first match wins.
    for (const Attribute& a : list)
        if (a.qualifiedName == qualifiedName)
            return a.value;
    return QStringView();
}

XmlScanner::Attributes XmlScanner::attributes() const
{
    Attributes a;
    // After any other token the list is empty, even though m_attrs still holds the last start
    // tag's attributes.
    if (m_token == StartElement)
        for (const Attr& at : m_attrs)
            a.list.append({at.qualifiedName, at.value});
    return a;
}

QString XmlScanner::elementText()
{
    QString text;
    // Tokens are read until an EndElement brings m_depth below the current element's depth,
    // gathering the text of nested elements too; on a self-closing element the pending end comes
    // first and the text is empty.
    const int depth = m_depth;
    while (!m_atEnd) {
        const TokenType t = next();
        if (t == Characters) {
            // m_textChars adds up over every elementText call for the scanner's life, so the cap
            // bounds all gathered text of the part; passing it declines and returns the partial
            // text with hasError() true.
            m_textChars += m_text.size();
            if (m_textChars > m_maxTextChars) {
                decline();
                break;
            }
            text += m_text;
        } else if (t == EndElement && m_depth < depth) {
            break;
        }
    }
    return text;
}

void XmlScanner::skipElement()
{
    // Same depth rule as elementText, but text is neither gathered nor counted toward the cap.
    const int depth = m_depth;
    while (!m_atEnd)
        if (next() == EndElement && m_depth < depth)
            break;
}
