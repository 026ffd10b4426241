#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace repertory {

class TFUsos;

// The saved-repertory chooser. Created once at start-up; serves both for naming a repertory to
// save and for choosing one to open. A saved repertory is the file Repertorio/<prefix>_<name>.Dat
// under the working folder: the catalogue keys of the selection, in selection order, each a
// signed 32-bit little-endian integer, nothing else.
class TFSelArch : public QDialog {
    Q_OBJECT
public:
    explicit TFSelArch(QWidget *parent = nullptr);

    // Fills Lista with the names saved for the prefix ("A" or "S"); the number of them.
    int ListSaved(const QString &prefix);
    void SaveRepertory(const QString &prefix);
    void OpenRepertory(const QString &prefix);
    // Rebuilds the selection and the repertory from a file (relative to the working folder).
    void LoadRepertory(const QString &fileName);
    void ListaClick();
    void ListaDblClick();
    void AceptarClick();
    void ApplyEnglish();

    // Why a repertory name cannot be a file name, or empty when it can: a name is part of a path,
    // and nothing may be written outside the folder of the repertories.
    static QString nameFault(const QString &name);
    // The keys of a repertory file's content; a trailing piece shorter than a key is left out.
    static QList<qint32> decodeKeys(const QByteArray &content);
    static QByteArray encodeKeys(const QList<qint32> &keys);
    // The folder of the repertories and a repertory file, as absolute paths.
    static QString folderPath();
    static QString filePath(const QString &relative);

    QFrame *PanEd;
    QLabel *LabNom;
    QLineEdit *Ed;
    QListWidget *Lista;
    QPushButton *Aceptar;
    QPushButton *Cancelar;

private:
    TFUsos *usos() const;
    // Writes the selection to the file; false (after telling the user why) when it could not.
    bool writeSelection(const QString &fileName);
    bool m_saving = false;
    QString m_accepted; // the text of Ed when the dialog was accepted
};

} // namespace repertory
