#pragma once
// The file-open dialog: a title, a filter of named mask lists, the chosen file.

#include "ShortString.h"

#include <QObject>
#include <QStringList>
#include <string>

class QWidget;

class TOpenDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(ShortString Title READ Title WRITE SetTitle)
    Q_PROPERTY(ShortString Caption READ Title WRITE SetTitle)
    Q_PROPERTY(ShortString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(ShortString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(int Left MEMBER left_)
    Q_PROPERTY(int Bottom MEMBER bottom_)
    Q_PROPERTY(int Width MEMBER width_)
    Q_PROPERTY(int Height MEMBER height_)

public:
    explicit TOpenDialog(QObject* parent = nullptr);

    ShortString Title() const { return title_; }
    void SetTitle(const ShortString& title) { title_ = title; }
    // "name|masks|name|masks...", masks separated by ';' ("PRC und PDB|*.PRC;*.PDB|...").
    // Masks match regardless of case.
    ShortString Filter() const { return filter_; }
    void SetFilter(const ShortString& filter) { filter_ = filter; }
    // The choice preselected, counted from 1.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    ShortString FileName() const { return fileName_; }
    void SetFileName(const ShortString& name) { fileName_ = name; }

    // Shows the dialog modally; true when the user chose a file with OK (FileName holds it).
    // A chosen name that would become another name (FitOfSystemName) is not taken: Execute gives
    // false, FileName stays as it was, Refusal tells why and RefusedName gives the name.
    bool Execute();
    // Why the last Execute took no file although one was chosen; Fits when it took one or the
    // dialog was cancelled.
    TextFit Refusal() const { return refusal_; }
    // The name the last Execute refused, as the system gives it (UTF-8); empty when none.
    const std::string& RefusedName() const { return refusedName_; }

    // The filter as Qt's name filters ("PRC und PDB (*.PRC *.PDB)").
    QStringList NameFilters() const;

private:
    ShortString title_;
    ShortString filter_;
    ShortString fileName_;
    int filterIndex_ = 1;
    TextFit refusal_ = TextFit::Fits;
    std::string refusedName_;
    int left_ = 0, bottom_ = 0, width_ = 0, height_ = 0;
};
