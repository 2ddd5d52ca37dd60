// The guarded XML reader of the exchange; see safe_xml.h.

#include "safe_xml.h"

#include "exchange_limits.h"

namespace exchange {
namespace {

// Elements in one record: a film with a long cast has a few hundred.
constexpr int mostElementsInRecord = 20'000;

} // namespace

// Names are stored without prefixes, so two attributes can share one; the first in the file wins.
// A missing attribute and an empty one both give an empty text; hasAttribute tells them apart.
QString XmlElement::attribute(QStringView wanted) const
{
    for (const auto &[key, value] : attributes) {
        if (key == wanted)
            return value;
    }
    return {};
}

bool XmlElement::hasAttribute(QStringView wanted) const
{
    for (const auto &attribute : attributes) {
        if (attribute.first == wanted)
            return true;
    }
    return false;
}

SafeXmlReader::SafeXmlReader(const QByteArray &xml) : xml_(xml)
{
}

// The first reason stays, and once it is set step() reads nothing more, so the loops built on
// step() end.
void SafeXmlReader::fail(const QString &reason)
{
    if (error_.isEmpty())
        error_ = QStringLiteral("Rivillä %1: %2").arg(QString::number(xml_.lineNumber()), reason);
}

bool SafeXmlReader::step()
{
    if (failed())
        return false;
    const auto token = xml_.readNext();
    switch (token) {
    case QXmlStreamReader::Invalid:
        fail(QStringLiteral("tiedosto ei ole kelvollista XML:ää (%1).").arg(xml_.errorString()));
        return false;
    case QXmlStreamReader::DTD:
        if (!xml_.entityDeclarations().isEmpty()) {
            fail(QStringLiteral("tiedoston DTD määrittelee entiteettejä (esimerkiksi &%1;), joita ohjelma ei lue.")
                     .arg(xml_.entityDeclarations().first().name().toString()));
            return false;
        }
        return true;
    case QXmlStreamReader::EntityReference:
        fail(QStringLiteral("tiedostossa on viittaus entiteettiin &%1;, jota ohjelma ei lue.").arg(xml_.name().toString()));
        return false;
    case QXmlStreamReader::StartElement:
        // The element itself is counted first: the root is at depth 1, and an element at
        // deepestNesting still passes. This also bounds the recursion of readInto.
        if (++depth_ > deepestNesting) {
            fail(QStringLiteral("elementit ovat sisäkkäin yli %1 tasoa.").arg(deepestNesting));
            return false;
        }
        return true;
    case QXmlStreamReader::EndElement:
        --depth_;
        return true;
    default:
        return true;
    }
}

bool SafeXmlReader::nextElement()
{
    while (step()) {
        switch (xml_.tokenType()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
    return false;
}

// Needs the reader at a start tag. The count is shared by reference through the recursion, so the
// limit holds for the whole record and not for each level.
bool SafeXmlReader::readInto(XmlElement &element, int &elements)
{
    if (++elements > mostElementsInRecord) {
        fail(QStringLiteral("yhdessä tietueessa on yli %1 elementtiä.").arg(mostElementsInRecord));
        return false;
    }
    element.name = xml_.name().toString();
    // Attributes belong to the current token, so they are taken before step() moves on.
    for (const QXmlStreamAttribute &attribute : xml_.attributes()) {
        if (attribute.value().size() > longestValue) {
            fail(QStringLiteral("arvo on yli %1 merkkiä pitkä.").arg(longestValue));
            return false;
        }
        element.attributes.emplace_back(attribute.name().toString(), attribute.value().toString());
    }
    while (step()) {
        switch (xml_.tokenType()) {
        case QXmlStreamReader::Characters:
            // Text can come in several pieces, around children for instance, so the sum is checked
            // before each is added: "a", a child and "c" give the text "ac".
            if (element.text.size() + xml_.text().size() > longestValue) {
                fail(QStringLiteral("arvo on yli %1 merkkiä pitkä.").arg(longestValue));
                return false;
            }
            element.text += xml_.text();
            break;
        case QXmlStreamReader::StartElement:
            // The reference to the new child stays valid during the call, which appends only to
            // the child's own children.
            element.children.emplace_back();
            if (!readInto(element.children.back(), elements))
                return false;
            break;
        // Ends of children are consumed by the nested calls, so this one is the element's own.
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::EndDocument:
            fail(QStringLiteral("tiedosto loppuu kesken."));
            return false;
        default:
            break;
        }
    }
    return false;
}

bool SafeXmlReader::readElement(XmlElement &element)
{
    element = XmlElement();
    int elements = 0;
    return readInto(element, elements);
}

bool SafeXmlReader::skipElement()
{
    // depth_ already counts the element itself, and step() lowers it before the end is seen here.
    // From depth 3, a child goes to 4 and back to 3, which does not stop the loop; the element's
    // own end gives 2, which does.
    const int depth = depth_;
    while (step()) {
        if (xml_.tokenType() == QXmlStreamReader::EndElement && depth_ < depth)
            return true;
        if (xml_.tokenType() == QXmlStreamReader::EndDocument) {
            fail(QStringLiteral("tiedosto loppuu kesken."));
            return false;
        }
    }
    return false;
}

} // namespace exchange
