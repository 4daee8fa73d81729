/*
 * Runs the synchronisation window: it shows a pairing code, listens for the phone and imports its
 * patients once they are paired with records of the database. Bytes from the phone or a chosen
 * file enter through enqueue, are parsed in a worker one batch at a time, and reach the grids
 * through finishParse and take. batch_.Patients, pairings_ and the rows of both grids share one
 * index, so they must change together, and not while a row is being paired. Measurements are
 * imported only by B_OKClick, but the chooser may create a patient before that.
 */
#include "app/exchange/synchro.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/dialogs/options.h"
#include "app/exchange/mobilelink.h"
#include "app/exchange/selectpat.h"
#include "app/reports/qrpayload.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/database.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QTableWidget>

namespace norv::app {

namespace {

constexpr QRgb kOrange = qRgb(0xFF, 0x93, 0x1E);   // $1E93FF
constexpr QRgb kComputer = qRgb(0xCA, 0xDF, 0xF7); // $F7DFCA
constexpr const char* kDefaultPort = "5002";

// The pairing code, one module a square, stretched to the paint box's shorter side.
class QrBox : public QWidget {
public:
    QrBox(const QImage& image, QWidget* parent) : QWidget(parent), image_(image)
    {
        setObjectName("PaintBox1");
        setMinimumSize(220, 220);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (image_.isNull())
            return;
        // The shorter side sets the scale, which keeps the modules square: a 29-module code in a
        // box 290 wide and 400 high is drawn 290 by 290, from the top left corner.
        const double scale = width() < height() ? double(width()) / image_.width() : double(height()) / image_.height();
        p.drawImage(QRect(0, 0, int(image_.width() * scale), int(image_.height() * scale)), image_);
    }

private:
    // A reference to the dialog's image and not a copy. BuildQRCode changes that image and only
    // has to call update().
    const QImage& image_;
};

QTableWidget* grid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(0, 2, parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels({"Nom", "Prénom"});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QWidget* titled(const QString& title, QTableWidget* g, QRgb colour, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* head = new QLabel(title, box);
    head->setAlignment(Qt::AlignCenter);
    head->setAutoFillBackground(true);
    QPalette p = head->palette();
    p.setColor(QPalette::Window, QColor(colour));
    head->setPalette(p);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(head);
    l->addWidget(g);
    return box;
}

// Stands in the computer grid in place of a name while a row's pairing has no key.
QString newTag() { return Msg(64771).toUpper(); }

} // namespace

// Gives the first IPv4 address of an interface that is up and not a loopback, or an empty text if
// there is none. On a computer with several networks this may not be the phone's, which is why the
// address can be edited.
QString FirstLocalIPv4()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    return {};
}

// The secret is made once for each window. The code, the receiver and the parser all use it, so
// rebuilding the code does not shut out a phone that has already read it.
TfmSynchro::TfmSynchro(QString alias, QWidget* parent)
    : QDialog(parent), alias_(std::move(alias)), secret_(NewMobileSecret()), receiver_(new TMobileReceiver(this))
{
    setObjectName("fmSynchro");
    setWindowTitle("Synchronisation mobile");
    Label4 = new QLabel("Flashez le QR Code afin de récupérer les données du mobile", this);
    Label4->setObjectName("Label4");
    Label4->setWordWrap(true);
    PaintBox1 = new QrBox(qr_, this);

    auto* network = new QGroupBox(this);
    auto* Label1 = new QLabel("Nom du réseau :", network);
    Label1->setToolTip("Nom du réseau commun avec Felvora");
    eSSID = new QLineEdit(network);
    eSSID->setObjectName("eSSID");
    auto* Label5 = new QLabel("Adresse IP du PC :", network);
    eIP = new QLineEdit(network);
    eIP->setObjectName("eIP");
    auto* form = new QGridLayout(network);
    form->addWidget(Label1, 0, 0);
    form->addWidget(eSSID, 0, 1);
    form->addWidget(Label5, 1, 0);
    form->addWidget(eIP, 1, 1);

    sgMobile = grid(this, "sgMobile");
    sgOrdi = grid(this, "sgOrdi");
    QPalette computer = sgOrdi->palette();
    computer.setColor(QPalette::Base, QColor(kComputer));
    sgOrdi->setPalette(computer);
    lStatus = new QLabel(this);
    lStatus->setObjectName("lStatus");
    lStatus->setWordWrap(true);

    B_LoadJson = new QPushButton("Ouvrir...", this);
    B_LoadJson->setObjectName("B_LoadJson");
    B_LoadJson->setToolTip("Ouvrir");
    B_OK = new QPushButton("&Synchroniser", this);
    B_OK->setObjectName("B_OK");
    // Stays disabled until a batch with at least one patient has filled the grids.
    B_OK->setEnabled(false);
    B_Cancel = new QPushButton("&Annuler", this);
    B_Cancel->setObjectName("B_Cancel");

    auto* left = new QVBoxLayout;
    left->addWidget(Label4);
    left->addWidget(PaintBox1, 1);
    left->addWidget(network);
    auto* grids = new QHBoxLayout;
    grids->addWidget(titled("MOBILE", sgMobile, kComputer, this));
    grids->addWidget(titled("ORDINATEUR", sgOrdi, kComputer, this));
    auto* right = new QVBoxLayout;
    right->addLayout(grids, 1);
    right->addWidget(lStatus);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_LoadJson);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    resize(900, 520);

    // The settings, only where the program's settings file is.
    const QString host = QHostInfo::localHostName();
    // Read once here and used again by done, so that a settings file is not created just by
    // closing this window.
    iniExists_ = QFileInfo::exists(SettingsPath());
    eSSID->setText(host);
    eIP->setText(FirstLocalIPv4());
    port_ = kDefaultPort;
    // A saved address takes precedence over the detected one. The edits are filled before their
    // signals are connected, so this does not rebuild the code.
    if (iniExists_) {
        const IniFile ini(SettingsPath());
        eSSID->setText(ini.readString("Synchro", "SSID", host));
        eIP->setText(ini.readString("Synchro", "IP", eIP->text()));
        port_ = ini.readString("Synchro", "Port", kDefaultPort).trimmed();
    }

    // The key must be set before the listen() at the end, or the first connections would be read
    // without one.
    receiver_->Key = secret_;
    connect(receiver_, &TMobileReceiver::received, this, [this](const QByteArray& bytes) { enqueue(bytes, false); });
    connect(receiver_, &TMobileReceiver::refused, this, [this](const QString& why) { lStatus->setText(why); });
    connect(eSSID, &QLineEdit::textChanged, this, [this] { BuildQRCode(); });
    // The network name only changes the code, which can follow each keystroke. A new address means
    // listening again, so that waits until the edit is finished.
    connect(eIP, &QLineEdit::editingFinished, this, [this] { listen(); });
    connect(sgMobile, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { sgMobileDblClick(r); });
    connect(sgOrdi, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { sgMobileDblClick(r); });
    // Each grid's selected row follows the other's.
    connect(sgMobile, &QTableWidget::currentCellChanged, this, [this](int r) {
        // The test ends the exchange: selecting the row in the other grid raises its own signal,
        // which finds both rows equal and stops.
        if (sgOrdi->currentRow() != r)
            sgOrdi->selectRow(r);
    });
    connect(sgOrdi, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (sgMobile->currentRow() != r)
            sgMobile->selectRow(r);
    });
    connect(B_LoadJson, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, "Ouvrir", AppDir, "JSON (*.json);;Tous les fichiers (*)");
        if (!file.isEmpty())
            LoadSynchFile(file);
    });
    connect(B_OK, &QPushButton::clicked, this, [this] { B_OKClick(); });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormStyle(this);
    // Comes last, as it writes to the status label and repaints the code.
    listen();
}

// A QThread must not be destroyed while it runs, so a parse still under way is waited for. Closing
// the window over a large batch can therefore take a moment.
TfmSynchro::~TfmSynchro()
{
    if (parser_)
        parser_->wait();
}

quint16 TfmSynchro::ListeningPort() const { return receiver_->Listening() ? receiver_->Port() : 0; }

// Brings the receiver into line with the address edit and the port setting, then rebuilds the code
// so that it announces what is really listened on. An invalid port closes the receiver, and the
// status label tells the outcome.
void TfmSynchro::listen()
{
    bool ok = false;
    // toUShort fails on an empty text, on letters and above 65535, so "70000" is reported as
    // invalid and not cut to another number.
    const quint16 port = port_.toUShort(&ok);
    // Only on the address the code announces: not on every interface of the computer.
    const QHostAddress address(eIP->text().trimmed());
    // Port 0 lets the system choose, so the port in use then differs from the setting. It is
    // accepted as the same, or each visit to the address edit would move the receiver to another
    // port.
    if (ok && receiver_->Listening() && listenedOn_ == address && receiver_->Port() != 0 && (port == 0 || port == receiver_->Port()))
        return; // the same address again: a phone sending now is not cut off
    listenedOn_ = address;
    if (!ok) {
        receiver_->Close();
        lStatus->setText(QString("Port de synchronisation invalide : %1").arg(port_));
    } else if (receiver_->Listen(address, port)) {
        lStatus->setText(QString("En attente du mobile sur %1:%2").arg(address.toString()).arg(receiver_->Port()));
    } else {
        lStatus->setText(receiver_->Error);
    }
    BuildQRCode();
}

void TfmSynchro::BuildQRCode()
{
    // A port the system chose is announced as it is.
    const QString port = receiver_->Listening() ? QString::number(receiver_->Port()) : port_;
    qrText_ = MobileQrText(eSSID->text(), eIP->text().trimmed(), port, secret_);
    // If the code cannot be made, the image is emptied and the box shows plain white, not the code
    // of the earlier settings.
    if (!MakeQRCode(qrText_.toUtf8(), qr_))
        qr_ = QImage();
    PaintBox1->update();
}

void TfmSynchro::LoadSynchFile(const QString& name)
{
    QFile file(name);
    if (!file.exists())
        return;
    // The size is tested before anything is read, so an oversized file is never loaded into
    // memory. A file of exactly the limit is accepted.
    if (file.size() > kMobileBatchLimit || !file.open(QIODevice::ReadOnly)) {
        ui::messageBox(QString("Lecture impossible : %1").arg(name), windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    enqueue(file.readAll(), true);
}

// Bytes may come in while a batch is being parsed or a row is being paired, so they are queued
// here and parseNext decides whether to start.
void TfmSynchro::enqueue(QByteArray bytes, bool fromFile)
{
    // One of each kind waits at most: the later batch of the phone, or the later file, replaces it,
    // as the grids would show only the later one anyway.
    const auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.fromFile == fromFile; });
    if (same != waiting_.end())
        same->bytes = std::move(bytes);
    else
        waiting_ << Waiting{std::move(bytes), fromFile};
    parseNext();
}

void TfmSynchro::parseNext()
{
    // parsed_ is set from the start of a parse until finishParse has used it. Testing it also
    // holds back the next batch while a finished one waits for the chooser to close.
    if (parser_ || parsed_ || waiting_.isEmpty())
        return;
    lStatus->setText("Lecture des données du mobile...");
    // Read in a worker so that the window stays live over a large batch; the result comes back
    // to this thread once the worker is done.
    auto result = std::make_shared<Parsed>();
    Waiting next = waiting_.takeFirst();
    result->fromFile = next.fromFile;
    // A file the operator chose needs no key; one with another key is refused all the same.
    parser_.reset(QThread::create([result, bytes = std::move(next.bytes), secret = secret_] {
        result->ok = ParseMobileBatch(bytes, secret, !result->fromFile, result->batch, result->error);
    }));
    parsed_ = result;
    connect(parser_.get(), &QThread::finished, this, [this] {
        // finished is emitted just before the thread really ends, so wait() closes that gap before
        // the object is deleted.
        parser_->wait();
        parser_.reset();
        // The grids stay as they are while the operator pairs a row of them.
        if (!choosing_)
            finishParse();
    });
    parser_->start();
}

// Called both when the worker ends and when the chooser closes, whichever comes last. It does
// nothing when there is no result or the worker is still writing it.
void TfmSynchro::finishParse()
{
    if (!parsed_ || parser_)
        return;
    const bool fromFile = parsed_->fromFile;
    const bool taken = take(std::move(*parsed_));
    // Cleared before the message box, whose event loop can bring in new bytes: enqueue must then
    // be free to start the next parse.
    parsed_.reset();
    // A refused file gets a message because the operator has just chosen it. A refused batch from
    // the phone only shows in the status label.
    if (fromFile && !taken && isVisible())
        ui::messageBox(lStatus->text(), windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
    parseNext();
}

// Parses in the calling thread, past the queue, and returns whether the batch was taken. As for a
// file, the key may be absent.
bool TfmSynchro::LoadSynchText(const QByteArray& text)
{
    WaitCursor cursor;
    Parsed parsed;
    parsed.ok = ParseMobileBatch(text, secret_, false, parsed.batch, parsed.error);
    return take(std::move(parsed));
}

// The one place where a parsed batch replaces the current one. On refusal only the status text
// changes, so the batch, the pairings and the grids still match.
bool TfmSynchro::take(Parsed parsed)
{
    // The digest is recorded only once a batch is taken. The same data sent again would throw away
    // the pairings already made by hand, so it is refused.
    if (parsed.ok && taken_.contains(parsed.batch.Digest)) {
        parsed.ok = false;
        parsed.error = "Ces données du mobile ont déjà été reçues : elles ne sont pas relues.";
    }
    if (!parsed.ok) {
        lStatus->setText(parsed.error); // the grids keep what they showed
        return false;
    }
    taken_.insert(parsed.batch.Digest);
    batch_ = std::move(parsed.batch);
    // The first batch to bring a version sets it. Later batches leave it alone, and B_OKClick
    // passes it on for each patient.
    if (SoftVer == 0)
        SoftVer = batch_.SoftVer;
    if (MobileOS.isEmpty())
        MobileOS = batch_.MobileOS;
    int measures = 0;
    for (const TMobilePatient& p : batch_.Patients)
        measures += int(p.Measures.size());
    lStatus->setText(QString("Reçu : %1 patient(s), %2 mesure(s).").arg(batch_.Patients.size()).arg(measures));
    // The rows must exist before MatchPatients fills the computer grid, as a table ignores an item
    // set outside its rows.
    fillPatientGrids();
    MatchPatients();
    return true;
}

void TfmSynchro::fillPatientGrids()
{
    sgMobile->setRowCount(int(batch_.Patients.size()));
    sgOrdi->setRowCount(int(batch_.Patients.size()));
    for (int r = 0; r < batch_.Patients.size(); ++r) {
        const TMobilePatient& p = batch_.Patients[r];
        sgMobile->setItem(r, 0, new QTableWidgetItem(p.LastName));
        sgMobile->setItem(r, 1, new QTableWidgetItem(p.FirstName));
        // A patient with an error keeps its row, greyed and with the reason as a tooltip. Leaving
        // it out would shift the rows against batch_.Patients.
        if (!p.Error.isEmpty())
            for (int c = 0; c < 2; ++c) {
                sgMobile->item(r, c)->setToolTip(p.Error);
                sgMobile->item(r, c)->setForeground(Qt::gray);
            }
    }
    B_OK->setEnabled(!batch_.Patients.isEmpty());
}

// Pairs the whole batch afresh, so choices made for an earlier batch are lost. NewCount is the
// number of rows left without a key.
void TfmSynchro::MatchPatients()
{
    pairings_ = MatchMobilePatients(db::open(alias_), batch_);
    NewCount = 0;
    for (int r = 0; r < pairings_.size(); ++r) {
        NewCount += pairings_[r].Key == 0;
        showPairing(r);
    }
}

// Called again after each choice. setItem deletes the item it replaces, and an empty brush removes
// the orange once the row has a key.
void TfmSynchro::showPairing(int r)
{
    const TMobilePairing& p = pairings_[r];
    sgOrdi->setItem(r, 0, new QTableWidgetItem(p.Key == 0 ? newTag() : p.Nom));
    sgOrdi->setItem(r, 1, new QTableWidgetItem(p.Key == 0 ? QString() : p.Prenom));
    // A patient to make is painted orange in both grids.
    for (QTableWidget* g : {sgMobile, sgOrdi})
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem* item = g->item(r, c))
                item->setBackground(p.Key == 0 ? QBrush(QColor(kOrange)) : QBrush());
}

// Opens the chooser on the row clicked in either grid. A row without a key opens it in new mode
// with the phone's values, a paired one on its present patient.
void TfmSynchro::sgMobileDblClick(int row)
{
    if (row < 0 || row >= pairings_.size())
        return;
    sgMobile->selectRow(row);
    sgOrdi->selectRow(row);
    const TMobilePatient& p = batch_.Patients[row];
    // These references stay valid during the chooser's event loop because choosing_ keeps a
    // finished parse from replacing the batch and the pairings.
    TMobilePairing& pairing = pairings_[row];
    const bool newMode = pairing.Key == 0;
    TfmSelectPat local(this);
    // An existing shared chooser is used if there is one, else the local one, which lasts for this
    // call only.
    TfmSelectPat& chooser = fmSelectPat ? *fmSelectPat : local;
    chooser.User = CurrentUserKey();
    const QStringList values{p.LastName.toUpper(), p.FirstName.toUpper(),
                             p.Birthday.isValid() ? p.Birthday.toString(ShortDateFormat) : QString(),
                             p.ShoeSize, p.Size, p.Weight};
    choosing_ = true;
    const int answer = chooser.ShowModal(alias_, newMode, pairing.Key, values);
    choosing_ = false;
    // A batch read meanwhile comes once this row has its pairing.
    const auto later = qScopeGuard([this] { finishParse(); });
    if (answer != QDialog::Accepted || chooser.ChosenKey == 0)
        return;
    // Only a row that had no key lowers the count. With three such rows, pairing one gives 2, and
    // choosing another patient for that row later still gives 2.
    if (newMode)
        --NewCount;
    pairing = {chooser.ChosenKey, chooser.ChosenNom, chooser.ChosenPrenom};
    showPairing(row);
}

// Imports the patients in row order, each with the pairing of its row, then reports what was
// created, imported, already present or refused. Refusals are listed at the end and do not keep
// the window open.
void TfmSynchro::B_OKClick()
{
    if (batch_.Patients.isEmpty())
        return;
    WaitCursor cursor;
    TMobileImport import(db::open(alias_), CurrentUserKey(), MoviesDir);
    import.Recorded = Recorded;
    for (int r = 0; r < batch_.Patients.size(); ++r)
        import.ImportPatient(batch_.Patients[r], pairings_[r], SoftVer);
    // Restored before the message box, which would otherwise be shown under the wait cursor.
    cursor.restore();
    QString summary = QString("%1\n\n%2 patient(s) créé(s), %3 mesure(s) importée(s)")
                          .arg(Msg(65033))
                          .arg(import.Patients)
                          .arg(import.Measures);
    if (import.Skipped > 0)
        summary += QString(", %1 déjà présente(s)").arg(import.Skipped);
    summary += ".";
    if (!import.Refused.isEmpty())
        ui::messageBox(summary + "\n\nNon importé :\n" + import.Refused.join('\n'), windowTitle(), ui::Buttons::Ok,
                       ui::Icon::Warning);
    else
        ui::messageBox(summary, windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
    accept();
}

// Both accept and reject end here, so the port is released and the network settings are kept even
// when the operator cancels.
void TfmSynchro::done(int r)
{
    receiver_->Close();
    if (iniExists_) {
        IniFile ini(SettingsPath());
        ini.writeString("Synchro", "SSID", eSSID->text());
        ini.writeString("Synchro", "IP", eIP->text());
    }
    QDialog::done(r);
}

} // namespace norv::app
