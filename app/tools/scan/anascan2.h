#pragma once
// "Scanner MANUEL": the overlay of a scan picture over the print built stage by stage, each stage
// of the automatic processing on its own button, its values in edits that the operator corrects
// before applying them. Works on a picture file; nothing is stored.
#include "app/tools/scan/scanimage.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;

namespace norv::app {

class TMesures;
class TPictureMenu;

class TfmAnaScan2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmAnaScan2(TMesures& mesures, QWidget* parent = nullptr);
    ~TfmAnaScan2() override;

    int ShowModal();

    void B_PodoImgClick();
    void B_ContactPodoClick();
    void B_BordPodoClick();
    void B_CentrePodoClick();
    void B_SousDefClick();
    void B_ContactScanClick();
    void B_BordScanClick();
    void B_CentreScanClick();
    void RotPodo(int side);
    void RotScan(int side);
    void TransPodo(int side);
    void TransScan(int side);
    void B_SuperposeClick();
    void B_LoadImgClick();
    bool LoadPicture(const QString& path);

    // The edit of that name.
    QLineEdit* Edit(const QString& name) const;
    // A button of the window by its name.
    QPushButton* Button(const QString& name) const;

    std::function<QString()> choosePicture;
    // "Copier dans le presse papier" and "Enregistrer dans un fichier" on every picture.
    TPictureMenu* PopImg = nullptr;

    QImage ImgScan, ImgScanG, ImgScanD, imgPodo, ImgPodoG, ImgPodoD, imgDoubleG, imgDoubleD;
    int ScanFirstRow[2] = {0, 0}, ScanLastRow[2] = {0, 0};
    scan::AxisFit PodoAxis[2], ScanAxis[2];

private:
    // The integer in an edit; a text that is not one is said and the stage not run.
    bool integer(const QString& edit, int& value);
    void refresh();

    TMesures& mesures_;
    scan::TrigTables trig_;
    std::map<QString, QLineEdit*> edits_;
    std::map<QString, QLabel*> views_;
    std::map<QString, QPushButton*> buttons_;
};

inline TfmAnaScan2* fmAnaScan2 = nullptr;

} // namespace norv::app
