/*
 * Builds the parts of empty Office documents as strings in memory. docx(), xlsx() and pptx() each
 * list one package, with contentTypes() for the type list, relationships() for the links and
 * part() for the other bodies. The links hold a package together: a reader starts at
 * "_rels/.rels", goes to the main part and finds the rest through further ".rels" parts. A part's
 * path therefore recurs in its own entry, the type list and the links' targets, and these have to
 * change together.
 */
#include "explorer/fileops/office_templates.h"

#include <QStringList>

#include <utility>

namespace OfficeTemplates {

namespace {

const QString declaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

// These names are identifiers compared letter by letter, not addresses to load; one changed
// character makes the elements under them unknown to the reader.
const QString contentTypesNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString packageRelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString relationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString wordNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString spreadsheetNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString drawingNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString presentationNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString wordCompatibilityUri = QStringLiteral("http://schemas.microsoft.com/office/word");

Part part(const QString& path, const QString& body)
{
    return Part{path, declaration + body};
}

// The two defaults type parts by extension, and each override gives one part its exact type. Part
// names here begin with a slash, "/word/document.xml", while the same part's path in Part has
// none. An XML part left out of `overrides` falls back to plain "application/xml", which does not
// tell an Office application what it is.
Part contentTypes(const QList<std::pair<QString, QString>>& overrides)
{
    QString body =
        QStringLiteral("<Types xmlns=\"%1\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>")
            .arg(contentTypesNamespace);
    // Both texts go in unescaped, so they must hold no ampersand, angle bracket or quote.
    for (const auto& [name, type] : overrides)
        body += QStringLiteral("<Override PartName=\"%1\" ContentType=\"%2\"/>").arg(name, type);
    body += QLatin1String("</Types>");
    return part(QStringLiteral("[Content_Types].xml"), body);
}

// One link of a ".rels" part. The pointers are not owned; the callers pass string literals. `type`
// is only the last piece of the full type name, and `target` is relative to the folder of the part
// the link starts from.
struct Relationship {
    const char* id;
    const char* type;
    const char* target;
};

// `path` decides whose links these are: "word/_rels/document.xml.rels" belongs to
// "word/document.xml", and "_rels/.rels" to the package itself. An `id` has to be unique within
// one list only, which is why "rId1" can come back in each.
Part relationships(const QString& path, const QList<Relationship>& list)
{
    QString body =
        QStringLiteral("<Relationships xmlns=\"%1\">").arg(packageRelationshipsNamespace);
    for (const Relationship& relationship : list)
        body += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2/%3\" Target=\"%4\"/>")
                    .arg(QLatin1String(relationship.id), relationshipsNamespace,
                         QLatin1String(relationship.type), QLatin1String(relationship.target));
    body += QLatin1String("</Relationships>");
    return part(path, body);
}

// The three declarations every presentation part's root starts with.
QString presentationDeclarations()
{
    // The prefixes must match those written in the bodies, emptyShapeTree included, since an
    // undeclared prefix makes a part malformed. theme() uses only the first and declares it
    // itself.
    return QStringLiteral("xmlns:a=\"%1\" xmlns:r=\"%2\" xmlns:p=\"%3\"")
        .arg(drawingNamespace, relationshipsNamespace, presentationNamespace);
}

// The root group of a slide with no shapes in it, shared by the master, the layout and the slide.
// The group is required even when empty, and it takes id 1, so shapes added to the same tree need
// other ids. It declares no prefixes and works only inside a root that carries
// presentationDeclarations().
const QString emptyShapeTree = QStringLiteral(
    "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>");

// Gives the colours, fonts and formats the slide master draws on. The schema fixes the order of
// the children: twelve colours from dk1 to folHlink, then the fonts, then the formats.
QString theme()
{
    // Ten of the twelve colours, in the schema's order; dk1 and lt1 are system colours and are put
    // before them in the result. "%1" stands twice in the pattern and one arg() call fills both,
    // so "dk2" names the opening and the closing tag.
    QString colours;
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"dk2", "44546A"},
                                                                    {"lt2", "E7E6E6"},
                                                                    {"accent1", "4472C4"},
                                                                    {"accent2", "ED7D31"},
                                                                    {"accent3", "A5A5A5"},
                                                                    {"accent4", "FFC000"},
                                                                    {"accent5", "5B9BD5"},
                                                                    {"accent6", "70AD47"},
                                                                    {"hlink", "0563C1"},
                                                                    {"folHlink", "954F72"}})
        colours += QStringLiteral("<a:%1><a:srgbClr val=\"%2\"/></a:%1>")
                       .arg(QLatin1String(name), QLatin1String(value));
    // phClr is a placeholder: whatever uses the style supplies the colour.
    const QString solid = QStringLiteral("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>");
    // Line widths are in EMU, 12700 to the point, so 6350 is half a point.
    const QString line =
        QStringLiteral("<a:ln w=\"6350\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">") + solid +
        QStringLiteral("<a:prstDash val=\"solid\"/></a:ln>");
    const QString effect = QStringLiteral("<a:effectStyle><a:effectLst/></a:effectStyle>");
    // The schema asks for at least three entries in each of the four style lists, hence the same
    // fragment three times over.
    return QStringLiteral("<a:theme xmlns:a=\"%1\" name=\"Office Theme\"><a:themeElements>")
               .arg(drawingNamespace) +
           QStringLiteral("<a:clrScheme name=\"Office\">"
                          "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
                          "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>") +
           colours + QStringLiteral("</a:clrScheme>") +
           QStringLiteral("<a:fontScheme name=\"Office\">"
                          "<a:majorFont><a:latin typeface=\"Calibri Light\"/>"
                          "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
                          "<a:minorFont><a:latin typeface=\"Calibri\"/>"
                          "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
                          "</a:fontScheme>") +
           QStringLiteral("<a:fmtScheme name=\"Office\"><a:fillStyleLst>") + solid + solid + solid +
           QStringLiteral("</a:fillStyleLst><a:lnStyleLst>") + line + line + line +
           QStringLiteral("</a:lnStyleLst><a:effectStyleLst>") + effect + effect + effect +
           QStringLiteral("</a:effectStyleLst><a:bgFillStyleLst>") + solid + solid + solid +
           QStringLiteral("</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>");
}

} // namespace

// Gives a document of one empty paragraph and its page setup. Lengths are in twentieths of a
// point: 1440 is 72 points, a margin of one inch, and 11906 by 16838 is A4. The section properties
// have to be the last child of the body. The compatibilityMode setting keeps Word from opening the
// new document in compatibility mode, and Word finds it through the document's link to
// settings.xml.
QList<Part> docx()
{
    return {
        contentTypes({{QStringLiteral("/word/document.xml"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "wordprocessingml.document.main+xml")},
                      {QStringLiteral("/word/settings.xml"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "wordprocessingml.settings+xml")}}),
        relationships(QStringLiteral("_rels/.rels"),
                      {{"rId1", "officeDocument", "word/document.xml"}}),
        relationships(QStringLiteral("word/_rels/document.xml.rels"),
                      {{"rId1", "settings", "settings.xml"}}),
        part(QStringLiteral("word/settings.xml"),
             QStringLiteral("<w:settings xmlns:w=\"%1\"><w:compat><w:compatSetting "
                            "w:name=\"compatibilityMode\" w:uri=\"%2\" w:val=\"15\"/>"
                            "</w:compat></w:settings>")
                 .arg(wordNamespace, wordCompatibilityUri)),
        part(QStringLiteral("word/document.xml"),
             QStringLiteral("<w:document xmlns:w=\"%1\"><w:body><w:p/><w:sectPr>"
                            "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                            "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
                            "w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                            "</w:sectPr></w:body></w:document>")
                 .arg(wordNamespace)),
    };
}

// Gives a workbook with one empty sheet, as a workbook must hold at least one. The sheet's r:id
// "rId1" has to match the id in workbook.xml.rels; the styles are found by their link's type, so
// no body names "rId2". Style indexes count from 0: the one cellXfs entry points at font 0, fill
// 0, border 0 and, by xfId, the one cellStyleXfs entry. Excel reserves the first two fills for
// none and gray125, so a fill added here starts at index 2.
QList<Part> xlsx()
{
    return {
        contentTypes({{QStringLiteral("/xl/workbook.xml"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "spreadsheetml.sheet.main+xml")},
                      {QStringLiteral("/xl/worksheets/sheet1.xml"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "spreadsheetml.worksheet+xml")},
                      {QStringLiteral("/xl/styles.xml"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "spreadsheetml.styles+xml")}}),
        relationships(QStringLiteral("_rels/.rels"),
                      {{"rId1", "officeDocument", "xl/workbook.xml"}}),
        part(QStringLiteral("xl/workbook.xml"),
             QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"
                            "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                            "</sheets></workbook>")
                 .arg(spreadsheetNamespace, relationshipsNamespace)),
        relationships(
            QStringLiteral("xl/_rels/workbook.xml.rels"),
            {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "styles", "styles.xml"}}),
        part(QStringLiteral("xl/worksheets/sheet1.xml"),
             QStringLiteral("<worksheet xmlns=\"%1\"><sheetData/></worksheet>")
                 .arg(spreadsheetNamespace)),
        part(
            QStringLiteral("xl/styles.xml"),
            QStringLiteral("<styleSheet xmlns=\"%1\">"
                           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/>"
                           "<family val=\"2\"/></font></fonts>"
                           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
                           "</border></borders>"
                           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                           "borderId=\"0\"/></cellStyleXfs>"
                           "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                           "borderId=\"0\" xfId=\"0\"/></cellXfs>"
                           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
                           "builtinId=\"0\"/></cellStyles>"
                           "</styleSheet>")
                .arg(spreadsheetNamespace)),
    };
}

QList<Part> pptx()
{
    const QString declarations = presentationDeclarations();
    // Maps the master's colour names to the theme's. The master's background asks for bg1, which
    // leads to lt1, the system's window colour; index 1001 in its bgRef picks the theme's first
    // background fill, whose phClr takes that colour.
    const QString masterColours = QStringLiteral(
        "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
        "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
        "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>");
    const QString followMaster = QStringLiteral("<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>");
    const QString type = QStringLiteral("application/vnd.openxmlformats-officedocument.");
    return {
        contentTypes(
            {{QStringLiteral("/ppt/presentation.xml"),
              type + QStringLiteral("presentationml.presentation.main+xml")},
             {QStringLiteral("/ppt/slideMasters/slideMaster1.xml"),
              type + QStringLiteral("presentationml.slideMaster+xml")},
             {QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"),
              type + QStringLiteral("presentationml.slideLayout+xml")},
             {QStringLiteral("/ppt/slides/slide1.xml"),
              type + QStringLiteral("presentationml.slide+xml")},
             {QStringLiteral("/ppt/theme/theme1.xml"), type + QStringLiteral("theme+xml")}}),
        relationships(QStringLiteral("_rels/.rels"),
                      {{"rId1", "officeDocument", "ppt/presentation.xml"}}),
        part(QStringLiteral("ppt/presentation.xml"),
             QStringLiteral("<p:presentation %1 saveSubsetFonts=\"1\">"
                            "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
                            "</p:sldMasterIdLst>"
                            "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/></p:sldIdLst>"
                            "<p:sldSz cx=\"12192000\" cy=\"6858000\"/>"
                            "<p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>")
                 .arg(declarations)),
        relationships(QStringLiteral("ppt/_rels/presentation.xml.rels"),
                      {{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"},
                       {"rId2", "slide", "slides/slide1.xml"},
                       {"rId3", "theme", "theme/theme1.xml"}}),
        part(QStringLiteral("ppt/slideMasters/slideMaster1.xml"),
             QStringLiteral("<p:sldMaster %1><p:cSld><p:bg><p:bgRef idx=\"1001\">"
                            "<a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>%2</p:cSld>%3"
                            "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
                            "</p:sldLayoutIdLst></p:sldMaster>")
                 .arg(declarations, emptyShapeTree, masterColours)),
        relationships(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
                      {{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"},
                       {"rId2", "theme", "../theme/theme1.xml"}}),
        part(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"),
             QStringLiteral("<p:sldLayout %1 type=\"blank\" preserve=\"1\">"
                            "<p:cSld name=\"Blank\">%2</p:cSld>%3</p:sldLayout>")
                 .arg(declarations, emptyShapeTree, followMaster)),
        relationships(QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
                      {{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}}),
        part(QStringLiteral("ppt/slides/slide1.xml"),
             QStringLiteral("<p:sld %1><p:cSld>%2</p:cSld>%3</p:sld>")
                 .arg(declarations, emptyShapeTree, followMaster)),
        relationships(QStringLiteral("ppt/slides/_rels/slide1.xml.rels"),
                      {{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}}),
        part(QStringLiteral("ppt/theme/theme1.xml"), theme()),
    };
}

} // namespace OfficeTemplates
