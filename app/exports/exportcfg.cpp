/*
 * Turns export configuration XML into an ExportConfig in two passes: parseTree builds a small tree
 * of nodes, then ParseExportConfig picks the known elements out of it by name. ReadExportConfig
 * only loads the bytes and hands them on. Errors come back in the result, whose syntax flag
 * separates a file that could not be opened or parsed from one holding an unusable value.
 * ImageRange is called later, once the number of images is known, to resolve the img_number text
 * kept in an item.
 */
#include "app/exports/exportcfg.h"

#include <QFile>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

namespace norv::app {

namespace {

struct Node {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<std::unique_ptr<Node>> children;

    // Looks at direct children only; of several with the same name the first wins, and null means
    // none.
    const Node* child(const QString& n) const
    {
        for (const auto& c : children)
            if (c->name == n)
                return c.get();
        return nullptr;
    }
    // A missing element and an empty one both give an empty string; call child() where the
    // difference matters.
    QString childText(const QString& n) const
    {
        const Node* c = child(n);
        return c ? c->text.trimmed() : QString();
    }
};

// The file is read after every run and may come from anywhere: a bound on nesting keeps both the
// reader and the tree's destruction off the stack's limit. The real layout is three levels deep.
constexpr std::size_t kDeepestElement = 64;

std::unique_ptr<Node> parseTree(const QByteArray& xml, QString& error)
{
    QXmlStreamReader reader(xml);
    std::unique_ptr<Node> root;
    // The open elements, innermost last. These plain pointers stay valid while children vectors
    // grow, because only the owning unique_ptrs move, not the nodes.
    std::vector<Node*> stack;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The stack holds the ancestors, so the 64th level is accepted and the 65th refused.
            if (stack.size() >= kDeepestElement) {
                error = QString("exportcfg.xml : éléments imbriqués sur plus de %1 niveaux.").arg(kDeepestElement);
                return nullptr;
            }
            auto node = std::make_unique<Node>();
            node->name = reader.name().toString();
            node->attributes = reader.attributes();
            Node* raw = node.get();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
            break;
        }
        // The reader reports an end only for an element it has started, so the stack is never
        // empty here.
        case QXmlStreamReader::EndElement: stack.pop_back(); break;
        case QXmlStreamReader::Characters:
            // Text may arrive in several pieces, and pieces on either side of a child element are
            // joined.
            if (!stack.empty())
                stack.back()->text += reader.text();
            break;
        default: break;
        }
    }
    if (reader.hasError() || !root) {
        error = reader.errorString();
        return nullptr;
    }
    return root;
}

// On failure value is overwritten with 0, not left as it was. Empty text fails.
bool number(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

ExportConfigResult fail(const QString& text)
{
    ExportConfigResult r;
    r.error = text;
    return r;
}

QString badValue(const QString& element, const QString& value)
{
    // The two-argument arg() substitutes both at once, so a "%2" inside the value stays as it is.
    return QString("exportcfg.xml : la valeur « %1 » de <%2> n'est pas un nombre.").arg(value, element);
}

} // namespace

ExportConfigResult ParseExportConfig(const QByteArray& xml)
{
    QString parseError;
    const std::unique_ptr<Node> root = parseTree(xml, parseError);
    if (!root) {
        ExportConfigResult r = fail(parseError);
        r.syntax = true;
        return r;
    }
    ExportConfig cfg;
    cfg.rootName = root->name;
    cfg.childCount = int(root->children.size());
    if (const Node* conf = root->child("configuration")) {
        cfg.destinationPath = conf->childText("destination_path");
        cfg.fileStruct = conf->childText("file_struct");
        if (const Node* notify = conf->child("notify")) {
            const QXmlStreamAttributes& a = notify->attributes;
            if (a.size() < 2)
                return fail("exportcfg.xml : l'élément <notify> demande les attributs application et msgid.");
            cfg.notify = true;
            if (a[0].name() == QLatin1String("application"))
                cfg.notifyApp = a[0].value().toString();
            if (a[1].name() == QLatin1String("msgid") && !number(a[1].value().toString(), cfg.notifyMsg))
                return fail(badValue("notify msgid", a[1].value().toString()));
        }
        cfg.deleteMode = conf->childText("delete");
    }
    for (int i = 0; i < cfg.childCount; ++i) {
        const Node& n = *root->children[std::size_t(i)];
        if (n.attributes.isEmpty())
            continue;
        ExportItem item;
        // The position among all children of the root, skipped ones included: with configuration
        // first and an attribute-less element second, the third child gets index 2.
        item.index = i;
        item.name = n.attributes.value("name").toString();
        item.enabled = n.attributes.value("enable") == QLatin1String("1");
        const QString ext = n.childText("file_ext");
        item.extInvalid = ext.isEmpty();
        if (!ext.isEmpty())
            item.ext = ext;
        for (auto [tag, res] : {std::pair{"x_res", &item.xRes}, std::pair{"y_res", &item.yRes}}) {
            // An absent resolution keeps the item's default, while one present but empty fails the
            // whole parse.
            if (!n.child(tag))
                continue;
            const QString text = n.childText(tag);
            if (!number(text, *res))
                return fail(badValue(tag, text));
            // 1200 is kept, 1201 becomes 400.
            if (*res > 1200)
                *res = 400;
        }
        item.imgNumber = n.childText("img_number");
        int unused = 0;
        // Checked here but kept as text, since the range depends on the image count.
        if (!item.imgNumber.isEmpty() && item.imgNumber != QLatin1String("all") && !number(item.imgNumber, unused))
            return fail(badValue("img_number", item.imgNumber));
        cfg.items << item;
    }
    ExportConfigResult r;
    r.config = cfg;
    return r;
}

ExportConfigResult ReadExportConfig(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ExportConfigResult r = fail(file.errorString());
        r.syntax = true;
        return r;
    }
    return ParseExportConfig(file.readAll());
}

// With maxImage 5, "" gives 5 to 5, "all" 1 to 5, "3" 3 to 3, and "0" or "9" fall back to 5 to 5.
// With maxImage 0, "all" gives 1 to 0, an empty range. False means the text is not a number; both
// bounds then hold maxImage.
bool ImageRange(const QString& imgNumber, int maxImage, int& first, int& last)
{
    first = last = maxImage;
    if (imgNumber.isEmpty())
        return true;
    if (imgNumber == QLatin1String("all")) {
        first = 1;
        return true;
    }
    int n = 0;
    if (!number(imgNumber, n))
        return false;
    if (n > 0 && n <= maxImage)
        first = last = n;
    return true;
}

} // namespace norv::app
