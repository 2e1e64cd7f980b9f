#pragma once
// The directory dialog: a caption, the caption of its confirm button and the chosen directory,
// which the next run starts at.

#include "ShortString.h"

#include <QObject>

class TChangeDirDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(ShortString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(ShortString OkName READ OkName WRITE SetOkName)
    Q_PROPERTY(ShortString Directory READ Directory WRITE SetDirectory)
    Q_PROPERTY(int Left MEMBER left_)
    Q_PROPERTY(int Bottom MEMBER bottom_)
    Q_PROPERTY(int Width MEMBER width_)
    Q_PROPERTY(int Height MEMBER height_)

public:
    explicit TChangeDirDialog(QObject* parent = nullptr);

    ShortString Caption() const { return caption_; }
    void SetCaption(const ShortString& caption) { caption_ = caption; }
    ShortString OkName() const { return okName_; }
    void SetOkName(const ShortString& name) { okName_ = name; }
    // Empty at first: the dialog then starts at the current directory.
    ShortString Directory() const { return directory_; }
    void SetDirectory(const ShortString& directory) { directory_ = directory; }

    // Shows the dialog modally; true when the user confirmed a directory (Directory holds it).
    // A directory whose name code page 850 cannot hold is not taken: the dialog says so and
    // stays open.
    bool Execute();

private:
    ShortString caption_;
    ShortString okName_;
    ShortString directory_;
    int left_ = 0, bottom_ = 0, width_ = 0, height_ = 0;
};
