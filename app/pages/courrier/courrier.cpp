/*
 * Runs the letter page: a rich text editor with its format buttons, a ruler for the indents, and
 * trees whose entries insert patient data or measurement pictures at the caret. Files pass through
 * LoadLetter and writeLetter, which choose between RTF and plain text, while the button handlers
 * decide which file the letter belongs to. That file is kept in letterPath_, its name in the third
 * status panel, and the modified state in the document itself. The ruler markers hold the indents:
 * their positions are read from the settings before the first applyRulerToText and written back on
 * destruction.
 */
#include "app/pages/courrier/courrier.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/data/letterdata.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/loaddocs.h"
#include "app/pages/courrier/letterrules.h"
#include "app/reports/composerpicture.h"
#include "app/reports/letterreport.h"
#include "app/reports/print.h"
#include "app/reports/printfacts.h"
#include "app/reports/reportlibrary.h"
#include "app/widgets/filedial.h"
#include "app/widgets/waitcursor.h"
#include "platform/ini/inifile.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/msgbox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace norv::app {

namespace {

const QString kLetterFilter = QStringLiteral("Format RTF (*.rtf)|*.rtf|Fichier texte (*.txt)|*.txt");
// Built from kLetterFilter, which has to stay above it: objects at this level are initialised in
// the order of their definition.
const QString kTemplateFilter = kLetterFilter + QStringLiteral("|Modèle de lettre (*.ltr)|*.ltr");
const QString kPictureFilter =
    QStringLiteral("Images (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff)|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff");
// Tree items carry their field or picture code under this role; 0 marks a heading, which inserts
// nothing.
constexpr int kCodeRole = Qt::UserRole;

void tell(const QString& text, ui::Icon icon = ui::Icon::Error)
{
    ui::messageBox(text, QStringLiteral("Courrier"), ui::Buttons::Ok, icon);
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint,
                        bool checkable = false)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

QLabel* rulerItem(QWidget* ruler, const char* name, const QString& glyph, const QString& hint)
{
    auto* l = new QLabel(glyph, ruler);
    l->setObjectName(name);
    l->setToolTip(hint);
    l->setFixedSize(12, 12);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::SizeHorCursor);
    return l;
}

// Points to document pixels.
double px(int points) { return points * 4.0 / 3.0; }

// Text files are read as UTF-8 when they are, else as the 8-bit code page other programs wrote.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // A lone 0xE9 followed by a space is not valid UTF-8, so such a file is read again as Latin-1,
    // where the byte is "é". That second reading cannot fail, since each byte has a character.
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace

// The order at the end matters: the settings place the ruler markers, applyRulerToText turns the
// marker positions into paragraph indents, and the modified state is cleared after that, so a new
// page starts as an unchanged letter.
TfmCourrier::TfmCourrier(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmCourrier");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName("P_Outils");
    buildToolBar(bar);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(this);
    auto* side = new QWidget(splitter);
    side->setObjectName("P_Arbres");
    buildTrees(side);

    P_Lettre = new QWidget(splitter);
    P_Lettre->setObjectName("P_Lettre");
    auto* letter = new QVBoxLayout(P_Lettre);
    letter->setContentsMargins(0, 0, 0, 0);
    letter->setSpacing(0);
    Ruler = new QFrame(P_Lettre);
    Ruler->setObjectName("Ruler");
    Ruler->setFixedHeight(16);
    static_cast<QFrame*>(Ruler)->setFrameShape(QFrame::StyledPanel);
    FirstInd = rulerItem(Ruler, "FirstInd", QStringLiteral("▼"), QStringLiteral("Retrait de première ligne"));
    LeftInd = rulerItem(Ruler, "LeftInd", QStringLiteral("▲"), QStringLiteral("Retrait à gauche"));
    RightInd = rulerItem(Ruler, "RightInd", QStringLiteral("▲"), QStringLiteral("Retrait à droite"));
    // The markers are plain labels; their mouse events are handled in eventFilter, which moves
    // them along the ruler.
    for (QLabel* item : {FirstInd, LeftInd, RightInd})
        item->installEventFilter(this);
    letter->addWidget(Ruler);
    Editor = new QTextEdit(P_Lettre);
    Editor->setObjectName("Editor");
    Editor->setAcceptRichText(true);
    Editor->setLineWrapMode(QTextEdit::WidgetWidth);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    letter->addWidget(Editor, 1);
    StatusBar = new QStatusBar(P_Lettre);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setMinimumWidth(i == 2 ? 240 : 140);
        StatusBar->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    letter->addWidget(StatusBar);
    splitter->addWidget(side);
    splitter->addWidget(P_Lettre);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 780});
    layout->addWidget(splitter, 1);

    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TfmCourrier::SelectionChange);
    // The format can change while the caret stays in place, as when bold is switched on before
    // typing, so the buttons follow this signal too.
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, &TfmCourrier::SelectionChange);
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            [this](bool modified) { StatusPanel[1]->setText(modified ? QStringLiteral("Modifié") : QString()); });
    // File dialogs go through this replaceable function. It returns the chosen name, and an empty
    // one is taken as a cancelled dialog.
    ChooseFile = [](TFileDial& dialog) { return dialog.Execute(); };

    readSettings();
    ApplyFormStyle(this);
    applyRulerToText(true);
    SetModified(false);
    SelectionChange();
    UpdateImageTrees();
}

TfmCourrier::~TfmCourrier() { writeSettings(); }

void TfmCourrier::buildToolBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    B_Lettre_Load = toolButton(bar, "B_Lettre_Load", QStringLiteral("Ouvrir"), QStringLiteral("Ouvrir le modèle"));
    B_Lettre_Save = toolButton(bar, "B_Lettre_Save", QStringLiteral("Modèle"), QStringLiteral("Sauver le modèle"));
    B_Lettre_RAZ = toolButton(bar, "B_Lettre_RAZ", QStringLiteral("Nouveau"), QStringLiteral("Remise à zéro"));
    B_Save_Doc = toolButton(bar, "B_Save_Doc", QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer le courrier"));
    B_Lettre_Recherche = toolButton(bar, "B_Lettre_Recherche", QStringLiteral("Courriers"),
                                    QStringLiteral("Courriers antérieurs"));
    B_Lettre_Print = toolButton(bar, "B_Lettre_Print", QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    B_Image = toolButton(bar, "B_Image", QStringLiteral("Image"), QStringLiteral("Insérer une image"));
    B_Lettre_Font = toolButton(bar, "B_Lettre_Font", QStringLiteral("Police"), QStringLiteral("Police"));
    B_Lettre_Bold = toolButton(bar, "B_Lettre_Bold", QStringLiteral("G"), QStringLiteral("Gras"), true);
    B_Lettre_Italic = toolButton(bar, "B_Lettre_Italic", QStringLiteral("I"), QStringLiteral("Italique"), true);
    B_Lettre_Underline = toolButton(bar, "B_Lettre_Underline", QStringLiteral("S"), QStringLiteral("Souligné"), true);
    B_Lettre_Color = toolButton(bar, "B_Lettre_Color", QStringLiteral("Couleur"), QStringLiteral("Couleur de la police"));
    ShapeColor = new QFrame(bar);
    ShapeColor->setObjectName("ShapeColor");
    ShapeColor->setFixedSize(14, 14);
    ShapeColor->setFrameShape(QFrame::Box);
    // The swatch shows its colour through the palette's Window role, which is painted only with
    // the background fill switched on.
    ShapeColor->setAutoFillBackground(true);
    B_Lettre_AlignLeft = toolButton(bar, "B_Lettre_AlignLeft", QStringLiteral("←"), QStringLiteral("Aligner à gauche"), true);
    B_Lettre_AlignCenter = toolButton(bar, "B_Lettre_AlignCenter", QStringLiteral("↔"), QStringLiteral("Centrer"), true);
    B_Lettre_AlignRight = toolButton(bar, "B_Lettre_AlignRight", QStringLiteral("→"), QStringLiteral("Aligner à droite"), true);
    B_Lettre_Bullets = toolButton(bar, "B_Lettre_Bullets", QStringLiteral("•"), QStringLiteral("Puces"), true);
    QFont bold = B_Lettre_Bold->font();
    bold.setBold(true);
    B_Lettre_Bold->setFont(bold);
    QFont italic = B_Lettre_Italic->font();
    italic.setItalic(true);
    B_Lettre_Italic->setFont(italic);
    QFont underline = B_Lettre_Underline->font();
    underline.setUnderline(true);
    B_Lettre_Underline->setFont(underline);

    for (QWidget* w : std::initializer_list<QWidget*>{B_Lettre_Load, B_Lettre_Save, B_Lettre_RAZ, B_Save_Doc,
                                                      B_Lettre_Recherche, B_Lettre_Print, B_Image})
        row->addWidget(w);
    row->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{B_Lettre_Font, B_Lettre_Bold, B_Lettre_Italic,
                                                      B_Lettre_Underline, B_Lettre_Color, ShapeColor})
        row->addWidget(w);
    row->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{B_Lettre_AlignLeft, B_Lettre_AlignCenter, B_Lettre_AlignRight,
                                                      B_Lettre_Bullets})
        row->addWidget(w);
    row->addStretch();

    connect(B_Lettre_Load, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_LoadClick);
    connect(B_Lettre_Save, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_SaveClick);
    connect(B_Lettre_RAZ, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_RAZClick);
    connect(B_Save_Doc, &QToolButton::clicked, this, &TfmCourrier::B_Save_DocClick);
    connect(B_Lettre_Recherche, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_RechercheClick);
    connect(B_Lettre_Print, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_PrintClick);
    connect(B_Image, &QToolButton::clicked, this, &TfmCourrier::B_ImageClick);
    connect(B_Lettre_Font, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_FontClick);
    connect(B_Lettre_Color, &QToolButton::clicked, this, &TfmCourrier::B_Lettre_ColorClick);
    // These buttons share one handler: alignment and bullets change paragraphs, while bold, italic
    // and underline go through formatChanged.
    for (QToolButton* b : {B_Lettre_Bold, B_Lettre_Italic, B_Lettre_Underline, B_Lettre_Bullets, B_Lettre_AlignLeft,
                           B_Lettre_AlignCenter, B_Lettre_AlignRight})
        connect(b, &QToolButton::clicked, this, [this, b] {
            // Set while SelectionChange copies the caret's format to the buttons, so that this
            // copying is not applied to the text in turn.
            if (updating_)
                return;
            if (b == B_Lettre_AlignLeft || b == B_Lettre_AlignCenter || b == B_Lettre_AlignRight)
                Editor->setAlignment(b == B_Lettre_AlignLeft ? Qt::AlignLeft
                                     : b == B_Lettre_AlignCenter ? Qt::AlignHCenter
                                                                 : Qt::AlignRight);
            else if (b == B_Lettre_Bullets) {
                QTextCursor c = Editor->textCursor();
                if (B_Lettre_Bullets->isChecked()) {
                    QTextListFormat list;
                    list.setStyle(QTextListFormat::ListDisc);
                    // Takes in each paragraph the selection touches, or the caret's own paragraph
                    // without a selection.
                    c.createList(list);
                } else if (QTextList* list = c.currentList()) {
                    // Walks from the paragraph holding the start of the selection to the last one
                    // that begins at or before its end, and takes each out of the list.
                    for (QTextBlock block = c.document()->findBlock(c.selectionStart());
                         block.isValid() && block.position() <= c.selectionEnd(); block = block.next())
                        list->remove(block);
                    // Read after the removal, so that the format no longer refers to the list. Qt
                    // adds the list's indent to a paragraph that leaves it; setting 0 brings the
                    // text back to the margin.
                    QTextBlockFormat f = c.blockFormat();
                    f.setIndent(0);
                    c.setBlockFormat(f);
                }
            } else {
                formatChanged();
            }
            // No button group ties the alignment buttons together. Reading the state back from the
            // text checks the right one, unchecks the others, and checks a button again that was
            // clicked while already active.
            SelectionChange();
        });

}

void TfmCourrier::buildTrees(QWidget* side)
{
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(2, 2, 2, 2);
    auto tree = [side](const char* name) {
        auto* t = new QTreeWidget(side);
        t->setObjectName(name);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        return t;
    };
    TVCommun = tree("TVCommun");
    struct Node {
        const char* text;
        int code;
    };
    // The codes are the ones InsertMergeField receives; 14 is handled there as the letterhead, the
    // others go to MergeFieldText. A new entry needs a code known on that side.
    const std::vector<std::pair<const char*, std::vector<Node>>> groups = {
        {"Généralités", {{"Date du jour", 1}, {"En-tête du cabinet", 14}}},
        {"Patient",
         {{"Prénom Nom", 2}, {"Date de naissance", 3}, {"Adresse", 4}, {"Taille", 5}, {"Poids", 6}, {"Pointure", 7}}},
        {"Correspondant", {{"Date de la prescription", 8}, {"Nom / Prénom", 9}, {"Adresse", 10}}},
        {"Notes", {{"Patient", 11}, {"Examen", 12}, {"Mesure", 13}}},
    };
    for (const auto& [title, nodes] : groups) {
        auto* group = new QTreeWidgetItem(TVCommun, {QString::fromUtf8(title)});
        group->setData(0, kCodeRole, 0);
        for (const Node& n : nodes) {
            auto* item = new QTreeWidgetItem(group, {QString::fromUtf8(n.text)});
            item->setData(0, kCodeRole, n.code);
        }
    }
    TVCommun->expandAll();
    column->addWidget(TVCommun, 3);

    // Pictures from files take the same size as footprints: the box stays whatever is loaded.
    ImgSize = new QCheckBox(QStringLiteral("Plein écran"), side);
    ImgSize->setObjectName("ImgSize");
    ImgSize->setToolTip(QStringLiteral("Image en plein écran"));
    column->addWidget(ImgSize);
    P_Stat = new QWidget(side);
    P_Stat->setObjectName("P_Stat");
    column->addWidget(P_Stat);

    // Captions and ids are paired by position, so the id list must follow the order of the names
    // and hold no more than five entries. In the first tree the fourth caption, "Durée de
    // contact", gets 18 and the fifth gets 17.
    auto footprints = [](QTreeWidget* t, const QString& title, std::initializer_list<int> ids) {
        auto* root = new QTreeWidgetItem(t, {title});
        root->setData(0, kCodeRole, 0);
        const char* names[] = {"Normal", "Isopression", "Centres de pression", "Durée de contact", "Durée x Pression"};
        int i = 0;
        for (int id : ids) {
            auto* item = new QTreeWidgetItem(root, {QString::fromUtf8(names[i++])});
            item->setData(0, kCodeRole, id);
        }
        t->expandAll();
    };
    TVEmpreintes = tree("TVEmpreintes");
    footprints(TVEmpreintes, QStringLiteral("Images Empreintes"), {7, 8, 9, 18, 17});
    // The second tree is for the right foot of a 'D' measurement; UpdateImageTrees shows it for
    // that kind and renames the first tree's root to the left foot.
    TVEmpreintesDyn = tree("TVEmpreintesDyn");
    footprints(TVEmpreintesDyn, QStringLiteral("Images - Pied droit"), {11, 12, 13, 16, 15});
    column->addWidget(TVEmpreintes, 2);
    column->addWidget(TVEmpreintesDyn, 2);

    for (QTreeWidget* t : {TVCommun, TVEmpreintes, TVEmpreintesDyn})
        connect(t, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { treeDoubleClicked(item); });
}

void TfmCourrier::treeDoubleClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // An item without a stored code also reads as 0 and is passed over like a heading.
    const int code = item->data(0, kCodeRole).toInt();
    if (code == 0)
        return;
    if (item->treeWidget() == TVCommun)
        InsertMergeField(code);
    else
        InsertFootprint(code);
    // The next words typed go on in the letter, not into the list.
    FocusText();
}

void TfmCourrier::FocusText() { Editor->setFocus(); }

bool TfmCourrier::Modified() const { return Editor->document()->isModified(); }

void TfmCourrier::SetModified(bool modified)
{
    Editor->document()->setModified(modified);
    // Set directly because the document signals changes of the flag only: clearing a flag that is
    // already clear would leave the panel untouched.
    StatusPanel[1]->setText(modified ? QStringLiteral("Modifié") : QString());
}

// Tells whether the current letter may be replaced or left. An unmodified letter passes at once. A
// letter with a file is saved on yes, and a failed save keeps the user here. A letter without a
// file returns false on yes, since a name has to be chosen first. A no clears the modified flag,
// so the question does not come back for the same changes.
bool TfmCourrier::CanLeave()
{
    if (!Modified())
        return true;
    if (!letterPath_.isEmpty()) {
        const QString name = QFileInfo(letterPath_).fileName();
        if (Confirmed(QStringLiteral("Voulez-vous enregistrer les modifications apportées à %1 ?").arg(name))) {
            // The letter goes back to its own file, whatever document the lists show.
            if (!writeLetter(letterPath_))
                return false;
        }
        SetModified(false);
        return true;
    }
    if (Confirmed(QStringLiteral("Voulez-vous enregistrer les modifications apportées au courrier ?")))
        return false; // the user stays to save it: the letter keeps its changes
    SetModified(false);
    return true;
}

void TfmCourrier::UpdateImageTrees()
{
    // Stays 0 without a model or with an unloaded current slot, and both picture trees are then
    // hidden.
    char kind = 0;
    if (Mesures && Mesures->IsLoaded(Mesures->CurSlot))
        kind = Mesures->Slots[size_t(Mesures->CurSlot)].TypeMes;
    P_Stat->setVisible(kind == 'S');
    TVEmpreintes->setVisible(kind != 0);
    TVEmpreintesDyn->setVisible(kind == 'D');
    if (QTreeWidgetItem* root = TVEmpreintes->topLevelItem(0))
        root->setText(0, kind == 'D' ? QStringLiteral("Images - Pied gauche") : QStringLiteral("Images Empreintes"));
}

QString TfmCourrier::runDialog(TFileDial& dialog) { return ChooseFile ? ChooseFile(dialog) : QString(); }

// Inserts a file at the caret, after emptying the editor if `clear` is set. An empty name reads
// nothing, so with `clear` it gives a blank letter. The path, the status panel and the modified
// flag are left to the caller, because a template and a reopened letter need different treatment.
bool TfmCourrier::LoadLetter(const QString& fileName, bool clear)
{
    QByteArray bytes;
    if (!fileName.isEmpty()) {
        QFile file(fileName);
        // The file is read before the editor is cleared, so an unreadable file leaves the letter
        // as it is.
        if (!file.open(QIODevice::ReadOnly)) {
            tell(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(fileName));
            return false;
        }
        bytes = file.readAll();
    }
    if (clear)
        Editor->clear();
    if (!bytes.isEmpty()) {
        QTextCursor cursor = Editor->textCursor();
        // Content that is not RTF, or that the RTF reader turns down, is inserted as plain text.
        if (!rtf::isRtf(bytes) || !rtf::read(bytes, cursor))
            cursor.insertText(decodeText(bytes));
    }
    // The inserted paragraphs may lack indents of their own; those without any take the ruler's.
    applyRulerToText(true);
    return true;
}

void TfmCourrier::InsertMergeField(int code)
{
    // The letterhead goes to the top of the letter whatever the caret's place, so it does not
    // follow the insertion below.
    if (code == 14) {
        InsertLetterhead();
        return;
    }
    const QString text =
        MergeFieldText(code, CurrentLetterFacts(), UnitHeight, UnitWeight, QDate::currentDate(), ShortDateFormat);
    // A selection is replaced by the field's text.
    Editor->textCursor().insertText(text);
}

void TfmCourrier::InsertLetterhead()
{
    const PracticeIdentity p = CurrentPractice();
    QTextCursor c(Editor->document());
    c.movePosition(QTextCursor::Start);
    // Groups the steps below, so that one undo removes the whole letterhead.
    c.beginEditBlock();
    // Its own centred paragraphs before the text, which keeps its paragraph and alignment.
    c.insertBlock(c.blockFormat(), c.charFormat());
    // The split has left an empty paragraph above the text; the cursor goes back into it and the
    // letterhead is written there.
    c.movePosition(QTextCursor::PreviousBlock);
    QTextBlockFormat centred = c.blockFormat();
    centred.setAlignment(Qt::AlignHCenter);
    const QStringList lines = LetterheadLines(p.name, p.address, p.tel, p.mail, p.web);
    // The first line uses the empty paragraph and each later line adds one: three lines make three
    // centred paragraphs above the text.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c.insertBlock(centred);
        c.setBlockFormat(centred);
        c.insertText(lines[i]);
    }
    c.endEditBlock();
    // The caret ends up after the last letterhead line.
    Editor->setTextCursor(c);
}

// Scales a picture to fit the given box and inserts it at the caret. A null picture, or one whose
// computed size is empty, inserts nothing.
void TfmCourrier::InsertScaledPicture(const QImage& picture, int maxWidth, int maxHeight)
{
    if (picture.isNull())
        return;
    WaitCursor wait;
    const QSize size = ScaledPictureSize(picture.size(), QSize(maxWidth, maxHeight));
    if (size.isEmpty())
        return;
    // The size has already been worked out by ScaledPictureSize, so the scaling follows it
    // exactly. The document stores the reduced picture, not the original.
    const QImage bitmap = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The counter gives each picture its own name. With a repeated name the later picture would
    // replace the earlier one in the document's resources.
    const QString name = QStringLiteral("letter://picture/%1").arg(++pictureCount_);
    Editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), bitmap);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    Editor->textCursor().insertImage(format);
}

void TfmCourrier::InsertFootprint(int elementId)
{
    if (!Mesures)
        return;
    // The page's own library comes first, then the print module's, then the default one.
    ReportLibrary& library = Library ? *Library : F_Print && F_Print->Library ? *F_Print->Library : DefaultReportLibrary();
    const QImage picture = FootprintElementPicture(elementId, SlotsOf(*Mesures), library);
    if (picture.isNull())
        return;
    // The report module's first composer slot holds what was drawn last, as the composer's would.
    if (F_Print) {
        F_Print->ComposerBitmap[0] = picture;
        F_Print->ComposerKind[0] = elementId;
    }
    // The picture has to fit in 300 x 400, or in 600 x 800 with the full-size box checked;
    // B_ImageClick uses the same limits.
    const bool full = ImgSize->isChecked();
    InsertScaledPicture(picture, full ? 600 : 300, full ? 800 : 400);
}

void TfmCourrier::B_ImageClick()
{
    TFileDial dialog(TFileDial::Mode::Open, QStringLiteral("Ouvrir une image"));
    dialog.Filter = kPictureFilter;
    dialog.InitialDir = MyDocsDir;
    const QString file = runDialog(dialog);
    if (file.isEmpty())
        return;
    const QImage picture(file);
    // QImage is null when the file cannot be opened or decoded.
    if (picture.isNull()) {
        tell(QStringLiteral("Le fichier « %1 » n'est pas une image lisible.").arg(file));
        return;
    }
    const bool full = ImgSize->isChecked();
    InsertScaledPicture(picture, full ? 600 : 300, full ? 800 : 400);
}

// Writes the letter and reports a failure to the user. It leaves letterPath_ and the modified flag
// alone, so it also serves for template copies.
bool TfmCourrier::writeLetter(const QString& fileName)
{
    // The suffix decides, in any case of letters: "a.TXT" gets plain UTF-8 text without formatting
    // or pictures, and any other name gets RTF.
    const QByteArray bytes = QFileInfo(fileName).suffix().compare("txt", Qt::CaseInsensitive) == 0
                                 ? Editor->toPlainText().toUtf8()
                                 : rtf::write(*Editor->document());
    // QSaveFile replaces the target only at commit(), so a failed write leaves an existing file as
    // it was. The three tests run in this order and stop at the first failure.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        tell(QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré.").arg(fileName));
        return false;
    }
    return true;
}

// Saves the letter under a name and makes that file its own. The order keeps the state true: the
// name is checked before anything is written, and the path, panel and flag change after a
// successful write.
void TfmCourrier::saveLetterTo(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Homonyms share the numbering's names: a patient's letter is never written over another's.
    if (LetterOfAnotherPatient(name)) {
        tell(QStringLiteral("« %1 » est le courrier d'un autre patient : choisissez un autre nom.").arg(name));
        return;
    }
    if (!writeLetter(fileName))
        return;
    letterPath_ = fileName;
    StatusPanel[2]->setText(name);
    SetModified(false);
    // A failure here is reported but undoes nothing: the file is on disk and stays the letter's
    // file.
    if (!RegisterLetter(QFileInfo(fileName).absoluteFilePath(), name))
        tell(QStringLiteral("Le courrier est enregistré mais n'a pas pu être ajouté aux documents du patient."));
}

void TfmCourrier::B_Save_DocClick()
{
    // A starting point for the proposed number. For a letter without a name it is raised until the
    // proposed name is free: with the names for 3 and 4 taken, a count of 3 becomes 5. The search
    // stops at 9999.
    int count = LetterCount();
    QString nom, prenom;
    // Without an open patient record both names stay empty and the proposal is made from the rest.
    if (F_Data && F_Data->tPat.isOpen() && !F_Data->tPat.isEmpty()) {
        nom = F_Data->tPat.asString("NOM");
        prenom = F_Data->tPat.asString("PRENOM");
    }
    // The next number no letter uses yet: a homonym's letters take numbers of the same names.
    if (StatusPanel[2]->text().isEmpty())
        while (count < 9999 && LetterNameTaken(ProposedLetterName({}, nom, prenom, count)))
            ++count;
    TFileDial dialog(TFileDial::Mode::Save, QStringLiteral("Enregistrer le courrier"));
    dialog.DefaultExt = "rtf";
    dialog.Filter = kLetterFilter;
    // A letter that already has a name passes it on from the status panel, and the count was not
    // raised for it.
    dialog.FileName = ProposedLetterName(StatusPanel[2]->text(), nom, prenom, count);
    dialog.InitialDir = MailsDir;
    const QString file = runDialog(dialog);
    if (!file.isEmpty())
        saveLetterTo(file);
}

void TfmCourrier::B_Lettre_LoadClick()
{
    TFileDial dialog(TFileDial::Mode::Open, QStringLiteral("Ouvrir le modèle"));
    dialog.DefaultExt = "rtf";
    dialog.Filter = kTemplateFilter;
    dialog.InitialDir = DocsDir;
    const QString file = runDialog(dialog);
    if (!file.isEmpty())
        LoadLetter(file, false);
}

void TfmCourrier::B_Lettre_SaveClick()
{
    TFileDial dialog(TFileDial::Mode::Save, QStringLiteral("Sauver le modèle"));
    dialog.DefaultExt = "rtf";
    dialog.Filter = kLetterFilter;
    dialog.InitialDir = DocsDir;
    const QString file = runDialog(dialog);
    // A template is a copy: the letter keeps its own file and its changes.
    if (!file.isEmpty())
        writeLetter(file);
}

void TfmCourrier::B_Lettre_RAZClick()
{
    // Text, path and status name are reset together. The empty status panel is what makes the next
    // save look for a new number.
    Editor->clear();
    applyRulerToText(true);
    letterPath_.clear();
    StatusPanel[2]->clear();
    SetModified(false);
}

void TfmCourrier::B_Lettre_RechercheClick()
{
    // The question about unsaved changes comes before the list opens; a refusal leaves the current
    // letter in place.
    if (!CanLeave() || !fmLoadDocs)
        return;
    if (fmLoadDocs->ShowModal(1) != QDialog::Accepted)
        return;
    const QString file = fmLoadDocs->ChosenLetter();
    if (file.isEmpty() || !LoadLetter(file, true))
        return;
    // Reached only after a successful load, so a file that could not be read never becomes the
    // letter's file.
    letterPath_ = file;
    StatusPanel[2]->setText(QFileInfo(file).fileName());
    // Inserting the content has marked the document as modified, though it matches the file just
    // read.
    SetModified(false);
}

void TfmCourrier::B_Lettre_PrintClick()
{
    if (F_Print)
        F_Print->Deliver(LetterReport(*Editor->document()), this);
}

void TfmCourrier::B_Lettre_FontClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, Editor->currentFont(), this, QStringLiteral("Police"));
    if (!ok)
        return;
    // Holds font properties alone, so merging it keeps the colour of the text. It applies to the
    // selection, or to what is typed next when there is none.
    QTextCharFormat f;
    f.setFont(font);
    Editor->mergeCurrentCharFormat(f);
    SelectionChange();
}

void TfmCourrier::B_Lettre_ColorClick()
{
    const QColor colour = QColorDialog::getColor(Editor->textColor(), this, QStringLiteral("Couleur de la police"));
    // An invalid colour means that the dialog was cancelled.
    if (!colour.isValid())
        return;
    Editor->setTextColor(colour);
    QPalette palette = ShapeColor->palette();
    palette.setColor(QPalette::Window, colour);
    ShapeColor->setPalette(palette);
}

void TfmCourrier::formatChanged()
{
    // Carries the state of the three buttons together, not just of the one clicked; family, size
    // and colour are absent from it and stay as they are in the text.
    QTextCharFormat f;
    f.setFontWeight(B_Lettre_Bold->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(B_Lettre_Italic->isChecked());
    f.setFontUnderline(B_Lettre_Underline->isChecked());
    Editor->mergeCurrentCharFormat(f);
}

// Copies the format at the caret to the buttons, the colour swatch and the position panel. It
// changes no text, so it can be called after any edit as well as from the editor's signals.
void TfmCourrier::SelectionChange()
{
    updating_ = true;
    const QTextCharFormat f = Editor->currentCharFormat();
    // Semi-bold and heavier weights count as bold, so a font that has no exact Bold weight still
    // lights the button.
    B_Lettre_Bold->setChecked(f.fontWeight() >= QFont::DemiBold);
    B_Lettre_Italic->setChecked(f.fontItalic());
    B_Lettre_Underline->setChecked(f.fontUnderline());
    const QTextCursor c = Editor->textCursor();
    B_Lettre_Bullets->setChecked(c.currentList() != nullptr);
    // Drops the vertical flags, which can be part of the same value.
    const Qt::Alignment a = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    B_Lettre_AlignCenter->setChecked(a & Qt::AlignHCenter);
    B_Lettre_AlignRight->setChecked(a & Qt::AlignRight);
    // Left is the fallback: it also shows for justified text and for paragraphs without a set
    // alignment.
    B_Lettre_AlignLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    QPalette palette = ShapeColor->palette();
    // Text without a colour of its own has no foreground brush and is shown as black.
    palette.setColor(QPalette::Window, f.foreground().style() != Qt::NoBrush ? f.foreground().color() : Qt::black);
    ShapeColor->setPalette(palette);
    updating_ = false;
    ShowCaretPosition();
}

void TfmCourrier::ShowCaretPosition()
{
    const QTextCursor c = Editor->textCursor();
    // The line number counts paragraphs, not wrapped lines, and both numbers start at 1. A
    // selection beginning at position 12 in a paragraph that starts at 10 shows column 3. With a
    // selection, its start is reported.
    const QTextBlock block = Editor->document()->findBlock(c.selectionStart());
    StatusPanel[0]->setText(QStringLiteral("Ligne: %1  Colonne: %2")
                                .arg(block.blockNumber() + 1)
                                .arg(c.selectionStart() - block.position() + 1));
}

// Turns the marker positions into indents and gives them to the selected paragraphs, or to the
// whole text when `wholeText` is set. The whole-text call serves loading and clearing; a released
// marker uses the selection.
void TfmCourrier::applyRulerToText(bool wholeText)
{
    firstIndent_ = RulerFirstIndent(FirstInd->x(), dragOffset_);
    // Computed from firstIndent_, so the line above has to run first.
    leftIndent_ = RulerLeftIndent(LeftInd->x(), dragOffset_, firstIndent_);
    rightIndent_ = RulerRightIndent(Ruler->width(), dragOffset_, RightInd->x());
    QTextCursor c = Editor->textCursor();
    // Kept so that a whole-text pass, which is not an edit by the user, can put the flag back at
    // the end.
    const bool modified = Modified();
    int from = c.selectionStart(), to = c.selectionEnd();
    if (wholeText) {
        from = 0;
        // Lies past the last position, so the loop runs until there is no further paragraph.
        to = Editor->document()->characterCount();
    }
    c.beginEditBlock();
    for (QTextBlock b = Editor->document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        // Loading keeps the indents a file's paragraphs bring with them; the ruler gives the others.
        if (wholeText && (f.leftMargin() != 0 || f.rightMargin() != 0 || f.textIndent() != 0))
            continue;
        // The margin holds for the whole paragraph and the text indent pulls the first line back.
        // With firstIndent_ 30 and leftIndent_ 15 the margin is 45 points, or 60 pixels, and the
        // indent -20 pixels: the first line starts at 40 pixels, which is 30 points, and the
        // others at 60. Negative margins become 0.
        f.setLeftMargin(px(std::max(0, firstIndent_ + leftIndent_)));
        f.setTextIndent(-px(leftIndent_));
        f.setRightMargin(px(std::max(0, rightIndent_)));
        QTextCursor bc(b);
        bc.setBlockFormat(f);
    }
    c.endEditBlock();
    if (wholeText)
        Editor->document()->setModified(modified);
}

// Drags the ruler markers. Press, move and release on a marker are consumed here; other events and
// other objects take the normal path.
bool TfmCourrier::eventFilter(QObject* watched, QEvent* event)
{
    auto* item = qobject_cast<QLabel*>(watched);
    if (!item || (item != FirstInd && item != LeftInd && item != RightInd))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        dragOffset_ = item->width() / 2;
        // The mouse position is relative to the marker, so its x is added to get ruler
        // coordinates, and half the width is taken off to centre the marker under the mouse. A
        // marker at 50 pressed at 9 moves to 50 + 9 - 6 = 53.
        item->move(int(e->position().x()) + item->x() - dragOffset_, item->y());
        dragging_ = true;
        return true;
    }
    case QEvent::MouseMove:
        // A move without a button held does not shift the marker, but it is consumed all the same.
        if (dragging_) {
            auto* e = static_cast<QMouseEvent*>(event);
            item->move(int(e->position().x()) + item->x() - dragOffset_, item->y());
        }
        return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        // The limits and the text are dealt with on release, so the paragraphs do not change while
        // the marker is being dragged.
        rulerReleased(item);
        return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

// Brings the released marker back within its limit: the right one may not pass kRulerMaxRight, the
// other two may not go below kRulerMinLeft. The selected paragraphs then take the new indents.
void TfmCourrier::rulerReleased(QLabel* item)
{
    if (item == RightInd)
        RightInd->move(std::min(RightInd->x(), kRulerMaxRight), RightInd->y());
    else
        item->move(std::max(item->x(), kRulerMinLeft), item->y());
    // Moving the first-line marker changes the left indent as well, since that one is computed
    // from it, so the left marker's limit is enforced too.
    if (item == FirstInd)
        LeftInd->move(std::max(LeftInd->x(), kRulerMinLeft), LeftInd->y());
    applyRulerToText(false);
    SelectionChange();
}

// Restores the picture-size box and the markers, with 50, 50 and 650 as positions when there is no
// settings file or no entry. The stored right position is capped before use.
void TfmCourrier::readSettings()
{
    const IniFile ini(SettingsPath());
    const bool exists = ini.exists();
    ImgSize->setChecked(exists && ini.readBool("Courrier", "ImgSize", false));
    const int first = exists ? ini.readInteger("Courrier", "FirstInd", 50) : 50;
    const int left = exists ? ini.readInteger("Courrier", "LeftInd", 50) : 50;
    const int right = std::min(exists ? ini.readInteger("Courrier", "RightInd", 650) : 650, kRulerStoredMaxRight);
    // Leaves room for the 12-pixel marker beyond its position: with the marker at 650 the ruler is
    // at least 670 wide.
    Ruler->setMinimumWidth(right + 20);
    // The layout has not yet sized the ruler while the page is being constructed, but
    // applyRulerToText soon reads its width for the right indent.
    Ruler->resize(std::max(Ruler->width(), right + 20), Ruler->height());
    FirstInd->move(first, 0);
    LeftInd->move(left, 4);
    RightInd->move(right, 4);
}

void TfmCourrier::writeSettings() const
{
    IniFile ini(SettingsPath());
    // Positions are stored only in a settings file that already exists; without one they are
    // dropped and the next start uses the defaults.
    if (!ini.exists())
        return;
    ini.deferSaves();
    ini.writeBool("Courrier", "ImgSize", ImgSize->isChecked());
    ini.writeInteger("Courrier", "FirstInd", FirstInd->x());
    ini.writeInteger("Courrier", "LeftInd", LeftInd->x());
    ini.writeInteger("Courrier", "RightInd", RightInd->x());
    ini.flush();
}

} // namespace norv::app
