/*
 * Dialog that edits the practice's name, contact details and logo, kept in a row of the tClefs
 * table. The text fields are read from the row when the dialog is built and again when it is
 * shown, and written back together when it closes. The logo follows another path: choosing or
 * clearing it writes its field at once. Each write appends a row if the table is empty, otherwise
 * edits, then posts, or cancels if a step fails.
 */
#include "app/reports/cab.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "platform/ui/msgbox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {

constexpr int kNameLength = 120;
constexpr int kAddressLength = 255;

// Gives null while the data module is missing or the table is closed. The dialog reaches the table
// only through here, so each user has to test the result.
db::Table* clefs() { return F_Data && F_Data->tClefs.isOpen() ? &F_Data->tClefs : nullptr; }

// Plain memo with a length limit.
QPlainTextEdit* memo(const char* name, int lines)
{
    auto* m = new QPlainTextEdit;
    m->setObjectName(name);
    // Tab moves on to the next field instead of being typed into the text.
    m->setTabChangesFocus(true);
    m->setFixedHeight(lines * m->fontMetrics().lineSpacing() + 12);
    return m;
}

} // namespace

TfmCab::TfmCab(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmCab");
    setWindowTitle(BrandId == kBrandPharmacy ? QStringLiteral("Identification de la pharmacie")
                                 : QStringLiteral("Identification du cabinet médical"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    T_NOM = memo("T_NOM", 2);
    // Lets eventFilter see the key presses in the name before the editor handles them.
    T_NOM->installEventFilter(this);
    T_Adresse = memo("T_Adresse", 4);
    T_Tel = new QLineEdit;
    T_Tel->setObjectName("T_Tel");
    T_Mail = new QLineEdit;
    T_Mail->setObjectName("T_Mail");
    T_Web = new QLineEdit;
    T_Web->setObjectName("T_Web");
    T_Mail->setMaxLength(50);
    T_Web->setMaxLength(30);
    T_Tel->setMaxLength(255);
    form->addRow(QStringLiteral("Nom"), T_NOM);
    form->addRow(QStringLiteral("Adresse"), T_Adresse);
    form->addRow(QStringLiteral("Tél / Fax"), T_Tel);
    form->addRow(QStringLiteral("E-mail"), T_Mail);
    form->addRow(QStringLiteral("Web"), T_Web);
    layout->addLayout(form);

    imLogo = new QLabel;
    imLogo->setObjectName("imLogo");
    imLogo->setFixedSize(200, 130);
    imLogo->setAlignment(Qt::AlignCenter);
    imLogo->setFrameShape(QFrame::Box);
    btLoadLogo = new QPushButton(QStringLiteral("&Changer Logo"));
    btLoadLogo->setObjectName("btLoadLogo");
    btClear = new QPushButton(QStringLiteral("&Aucun Logo"));
    btClear->setObjectName("btClear");
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(imLogo);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(btLoadLogo);
    logoButtons->addWidget(btClear);
    logoButtons->addStretch();
    logoRow->addLayout(logoButtons);
    layout->addLayout(logoRow);
    connect(btLoadLogo, &QPushButton::clicked, this, &TfmCab::btLoadLogoClick);
    connect(btClear, &QPushButton::clicked, this, &TfmCab::ClearLogo);
    // A plain text edit has no maximum length of its own, so longer text is cut after the change.
    // setPlainText emits textChanged again, but that nested call finds 120 characters and stops
    // there.
    connect(T_NOM, &QPlainTextEdit::textChanged, this, [this] {
        if (T_NOM->toPlainText().size() > kNameLength)
            T_NOM->setPlainText(T_NOM->toPlainText().left(kNameLength));
    });
    connect(T_Adresse, &QPlainTextEdit::textChanged, this, [this] {
        if (T_Adresse->toPlainText().size() > kAddressLength)
            T_Adresse->setPlainText(T_Adresse->toPlainText().left(kAddressLength));
    });

    ApplyFormStyle(this);
    loadRow();
    // A logo file gone since it was chosen leaves the logo empty; the stored path stays.
    if (const db::Table* t = clefs()) {
        const QString path = t->value("Logo").toString();
        if (!path.isEmpty() && QFileInfo::exists(path))
            logo_.load(path);
    }
    showLogo();
}

// Without an open table the fields keep what they show.
void TfmCab::loadRow()
{
    const db::Table* t = clefs();
    if (!t)
        return;
    T_NOM->setPlainText(t->value("Nom").toString());
    T_Adresse->setPlainText(t->value("Adresse").toString());
    T_Tel->setText(t->value("Tel").toString());
    T_Mail->setText(t->value("Mail").toString());
    T_Web->setText(t->value("Web").toString());
}

int TfmCab::ShowModal()
{
    // Read again at each showing, so a dialog that is kept and reopened starts from the stored row
    // and not from its earlier texts.
    loadRow();
    return exec();
}

// Writes a single field in its own edit and post, for the logo, which does not wait for the dialog
// to close.
bool TfmCab::store(const QString& field, const QVariant& value)
{
    db::Table* t = clefs();
    bool ok = t != nullptr;
    if (ok) {
        // The chain stops at the first step that fails, so post runs only after the value was set.
        // The cancel below then drops the pending edit.
        ok = (t->isEmpty() ? t->append() : t->edit()) && t->setValue(field, value) && t->post();
        if (!ok)
            t->cancel();
    }
    // Reached for a closed table as well as for a failed write, so the user hears of both.
    if (!ok)
        ui::messageBox(QStringLiteral("L'identification du cabinet n'a pas pu être enregistrée."), windowTitle(),
                       ui::Buttons::Ok, ui::Icon::Error);
    return ok;
}

bool TfmCab::Save()
{
    db::Table* t = clefs();
    bool ok = t != nullptr;
    if (ok) {
        // The five texts share one edit and one post, so a failure on one of them stores none. The
        // logo field is left alone here.
        ok = (t->isEmpty() ? t->append() : t->edit()) && t->setValue("Nom", T_NOM->toPlainText()) &&
             t->setValue("Adresse", T_Adresse->toPlainText()) && t->setValue("Tel", T_Tel->text()) &&
             t->setValue("Mail", T_Mail->text()) && t->setValue("Web", T_Web->text()) && t->post();
        if (!ok)
            t->cancel();
    }
    if (!ok)
        ui::messageBox(QStringLiteral("L'identification du cabinet n'a pas pu être enregistrée."), windowTitle(),
                       ui::Buttons::Ok, ui::Icon::Error);
    return ok;
}

// The picture is read first, then its path stored, and only then is the shown logo replaced, so a
// failure at either step leaves the old one in place. The table gets the path, not the picture, so
// the file has to stay where it is.
bool TfmCab::SetLogo(const QString& fileName)
{
    QImage picture;
    if (!picture.load(fileName)) {
        ui::messageBox(QStringLiteral("Cette image ne peut pas être lue."), windowTitle(), ui::Buttons::Ok,
                       ui::Icon::Warning);
        return false;
    }
    if (!store("Logo", fileName))
        return false;
    logo_ = picture;
    showLogo();
    return true;
}

bool TfmCab::ClearLogo()
{
    // Stored before the picture is dropped, so a failed write keeps the logo on screen.
    if (!store("Logo", QString()))
        return false;
    logo_ = QImage();
    showLogo();
    return true;
}

void TfmCab::showLogo()
{
    // A null picture clears the label. Others are fitted with their proportions kept: 400 by 130
    // becomes 200 by 65 in the 200 by 130 label.
    imLogo->setPixmap(logo_.isNull() ? QPixmap()
                                     : QPixmap::fromImage(logo_.scaled(imLogo->size(), Qt::KeepAspectRatio,
                                                                       Qt::SmoothTransformation)));
}

void TfmCab::btLoadLogoClick()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir une image"), QString(),
                                     QStringLiteral("Tout (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                                                    "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    // Cancelling the file dialog gives an empty name and changes nothing.
    if (!file.isEmpty())
        SetLogo(file);
}

// QDialog's accept and reject both end here, so the texts are saved however the dialog is closed,
// Escape included.
void TfmCab::done(int result)
{
    Save();
    QDialog::done(result);
}

bool TfmCab::eventFilter(QObject* watched, QEvent* event)
{
    // The name takes two lines at most.
    if (watched == T_NOM && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Swallows Return and Enter once the name has two paragraphs. Other keys go through, and a
        // long line that merely wraps does not count as a second one.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && T_NOM->blockCount() >= 2)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace norv::app
