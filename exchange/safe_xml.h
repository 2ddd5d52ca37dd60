#pragma once
// Reading another program's XML without trusting it. QXmlStreamReader never
// fetches anything from outside (an external DTD or entity is not loaded), but
// it does expand entities declared in the file's own DTD; a file that declares
// any is refused here, before its body is read, and so is a reference to an
// entity nobody declared. Nesting, the length of a value and the number of
// elements a record holds are bounded (exchange_limits.h). A record (one film)
// is read into a small tree; the file as a whole is streamed.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace exchange {

struct XmlElement {
    QString name;                                  // the local name, without a prefix
    std::vector<std::pair<QString, QString>> attributes; // local names and values, in the file's order
    QString text;                                  // the character data directly inside, whitespace kept
    std::vector<XmlElement> children;

    QString attribute(QStringView name) const;
    bool hasAttribute(QStringView name) const;
};

class SafeXmlReader {
public:
    explicit SafeXmlReader(const QByteArray &xml);

    // Moves to the next start or end of an element (or the end of the
    // document), past text between elements. False at the end of the
    // document or at a fault, which error() then says.
    bool nextElement();
    bool atStart() const { return xml_.tokenType() == QXmlStreamReader::StartElement; }
    bool atEnd() const { return xml_.tokenType() == QXmlStreamReader::EndElement; }
    QString name() const { return xml_.name().toString(); }
    QString namespaceUri() const { return xml_.namespaceUri().toString(); }
    QString attribute(QStringView name) const { return xml_.attributes().value(name.toString()).toString(); }
    int depth() const { return depth_; }

    // The element whose start the reader is at, whole, as a tree; the reader
    // is then at its end.
    bool readElement(XmlElement &element);
    // Passes over the element whose start the reader is at.
    bool skipElement();

    bool failed() const { return !error_.isEmpty(); }
    // The fault in Finnish, with the line where it was found.
    QString error() const { return error_; }
    void fail(const QString &reason);

private:
    bool step(); // one token, with the checks
    bool readInto(XmlElement &element, int &elements);

    QXmlStreamReader xml_;
    int depth_ = 0;
    QString error_;
};

} // namespace exchange
