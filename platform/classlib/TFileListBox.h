#pragma once
// A list of the files of one directory that match a mask: names only (no path), plain files
// only (no folders, no hidden files), sorted ascending without regard to case. Setting the
// directory or the mask reads the list anew; it is not read again on its own.

#include "TListBox.h"

class TFileListBox : public TListBox {
    Q_OBJECT
    Q_PROPERTY(ShortString Directory READ Directory WRITE SetDirectory)
    Q_PROPERTY(ShortString Mask READ Mask WRITE SetMask)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)

public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // The directory in the programs' path style; empty: the current directory. One that does
    // not exist or cannot be read gives an empty list, without a message.
    ShortString Directory() const { return directory_; }
    void SetDirectory(const ShortString& directory);
    // One or more masks separated by ';' ("*.PRC;*.PDB"), matched without regard to case.
    ShortString Mask() const { return mask_; }
    void SetMask(const ShortString& mask);
    bool MultiSelect() const;
    void SetMultiSelect(bool multiSelect);

    // The names the list shows, in its order.
    QStringList FileNames() const;

private:
    void ReadList();

    ShortString directory_;
    ShortString mask_ = "*.*";
};
