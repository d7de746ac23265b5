#pragma once

#include <QList>
#include <QString>

// The parts of the minimal Office Open XML packages that new Word, Excel and PowerPoint
// documents are, in the order they are packed ("[Content_Types].xml" first). Each part is one
// XML declaration line and one line of body.
namespace OfficeTemplates {

struct Part {
    QString path; // inside the package
    QString xml;
};

QList<Part> docx();
QList<Part> xlsx();
QList<Part> pptx();

} // namespace OfficeTemplates
