// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivSkin: the program's look, read from "ScrivelSkin.INI" in the data folder and the
// picture files it names (pictures, positions, flags and fourteen control colours).
//
// Loading: LoadSkin(Directory) frees what an earlier call loaded and reads every key. Relative
// picture names are taken from Directory; the current directory is never changed. A missing
// skin file makes the whole built-in skin (compiled into the program as a Qt resource) take
// its place; a picture that is named but missing or unreadable is taken from the built-in skin
// under the same key. Either case names what was missing on standard error. An empty or
// missing picture key leaves that picture absent.
//
// Pictures: Background, Logo, StartGameButton and DoneButton pictures may be any format Qt
// reads; all other pictures must be BMP files (a picture of another format counts as
// unreadable). Each picture may have a double-size companion "<name>@2x.<ext>" beside it; with
// a device pixel ratio of 1.5 or more the companion is used and the picture carries device
// pixel ratio 2, so every size and position stays in device-independent pixels.
//
// Transparency: a transparent picture's key colour is its bottom-left pixel, a letter tile's
// its top-left pixel; pixels of the key colour become fully transparent.
//
// Colours: "#RRGGBB" or "$" + a hexadecimal colour value with red in the low byte; anything
// else gives the key's default, a role of the application palette.
//
// Threads: main thread only. Needs a QGuiApplication.
#include "util/Colour.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <string>

class QPainter;
class QWidget;
class TIniFile;

enum class TSkinPicture {
    Background,
    Logo,
    StartGame,
    StartGameUp,
    StartGameDown,
    Done,
    DoneUp,
    DoneDown,
    Letters,
    LettersUp,
    LettersDown,
    LettersSmall,
    LettersMarker,
    ForbiddenLetter,
    ForbiddenLetterAccept,
    LetterGrid,
    LetterGridSelected,
    LetterGridSmall,
    CircleHorz,
    CircleVert,
    CircleHorzSmall,
    CircleVertSmall,
    IconGrid,
    IconGridPlaced,
    IconJustWatching,
    Count
};

// The fourteen keys of the Control section, in file order.
enum class TSkinColour {
    Color,
    Border,
    Focus,
    Text,
    ListChat,
    ListChatText,
    ListChatTextHighlight,
    EditText,
    Down,
    Highlight,
    Shadow,
    TextHighlight,
    Edit,
    EditTextHighlight,
    Count
};

// Normal, hover and pressed faces of an image button. Hover falls back to the normal face,
// pressed to the normal face (start and Done buttons) as the skin's rules say.
struct TButtonFaces {
    QPixmap Normal;
    QPixmap Hover;
    QPixmap Pressed;
    bool IsNull() const { return Normal.isNull(); }
};

class TScrivSkin {
public:
    static constexpr const char* SkinFileName = "ScrivelSkin.INI";
    static constexpr const char* BuiltInDirectory = ":/skin";
    static constexpr int LetterTileSize = 40;
    static constexpr int SmallLetterTileSize = 20;
    static constexpr int CirclePieceSize = 42;
    static constexpr int SmallCirclePieceSize = 21;
    static constexpr int GridPitch = 41;
    static constexpr int SmallGridPitch = 21;

    TScrivSkin();
    ~TScrivSkin();

    // Reads Directory/ScrivelSkin.INI (see above). DevicePixelRatio 0 takes the application's
    // ratio; 1.5 or more picks the double-size pictures. Returns false when the skin file was
    // missing and the built-in skin was used.
    bool LoadSkin(const std::string& Directory, qreal DevicePixelRatio = 0);
    // The same for the program's data folder (ProgramDataDirectory()) at the application's
    // device pixel ratio.
    bool LoadSkin();
    // Loads the built-in skin only.
    void LoadBuiltInSkin(qreal DevicePixelRatio = 0);
    // What LoadSkin reported as missing (one line each), for tests and diagnostics.
    const QStringList& Missing() const;
    // True when the double-size pictures are in use.
    bool UsesDoubleSize() const { return pictureRatio_ > 1; }

    // --- pictures -------------------------------------------------------------------------
    // The picture as loaded (device pixel ratio 1 or 2); a null image when absent.
    const QImage& Picture(TSkinPicture Which) const;
    bool HasPicture(TSkinPicture Which) const { return !Picture(Which).isNull(); }
    // The picture as shown: made transparent when its section's Transparent flag says so
    // (LettersMarker always; letter strips and circle strips are never keyed as a whole).
    const QImage& ShownImage(TSkinPicture Which) const;
    QPixmap ShownPixmap(TSkinPicture Which) const { return QPixmap::fromImage(ShownImage(Which)); }
    // Size in device-independent pixels (empty when absent).
    QSize PictureSize(TSkinPicture Which) const;

    // Faces of both start buttons and of the Done button, transparency applied.
    TButtonFaces StartGameFaces() const;
    TButtonFaces DoneFaces() const;

    // --- positions (skin values at 96 pixels per inch; scale with ScaleToScreen) ----------
    QPoint LogoPos() const { return logoPos_; }
    QRect RulesBounds() const { return rulesBounds_; }
    QPoint IntroStartPos() const { return introStartPos_; }
    QPoint ScoreStartPos() const { return scoreStartPos_; }
    QPoint DonePos() const { return donePos_; }
    QPoint ForbiddenLetterPos() const { return forbiddenPos_; }
    QPoint LetterGridPos() const { return gridPos_; }
    QPoint PlaceLetterPos() const { return placePos_; }

    // --- flags -----------------------------------------------------------------------------
    bool BackgroundTile() const { return backgroundTile_; }
    bool LogoTransparent() const { return logoTransparent_; }
    bool StartGameTransparent() const { return startTransparent_; }
    bool DoneTransparent() const { return doneTransparent_; }
    bool LettersTransparent() const { return lettersTransparent_; }
    bool ForbiddenLetterTransparent() const { return forbiddenTransparent_; }
    bool LetterGridTransparent() const { return gridTransparent_; }
    bool IconGridTransparent() const { return iconGridTransparent_; }
    bool IconGridPlacedTransparent() const { return iconGridPlacedTransparent_; }
    bool IconJustWatchingTransparent() const { return iconJustWatchingTransparent_; }

    // IconGrid's height + 2: the player list's line height (device-independent pixels; a
    // built-in 16 when the icon is absent).
    int PlayerListLineHeight() const;

    // --- colours ---------------------------------------------------------------------------
    // The colour of a Control key: the skin's value, or its default palette role.
    QColor Colour(TSkinColour Which) const;
    // True when the skin file gave the key a valid colour.
    bool HasColour(TSkinColour Which) const { return colourSet_[Index(Which)]; }
    // Colours Control and all its children by kind (window, panels, lists, chat views,
    // buttons, tool buttons, check boxes, edits, combo boxes, tables with their header,
    // labels).
    void ApplySkinColors(QWidget* Control) const;

    // Paints the Background picture into ClientArea: tiled from the area's top-left when
    // BackgroundTile, else once at the top-left; nothing without a picture.
    void PaintBackground(QPainter& Painter, const QRect& ClientArea) const;

    // --- cut once at load (what LetterPainting's cutters give, kept for painting speed) ---
    // The tile of Letter ('A'..'Z') of the Letters Image strip (Small: ImageSmall), transparent
    // per Letters Transparent; a null image for any other letter or a missing strip.
    const QImage& LetterTile(char Letter, bool Small = false) const;
    // Piece 0 (start), 1 (middle) or 2 (end) of a circle strip (CircleHorz, CircleVert,
    // CircleHorzSmall, CircleVertSmall), keyed by its bottom-left pixel.
    const QImage& CirclePiece(TSkinPicture Strip, int Piece) const;

    // --- pure helpers ----------------------------------------------------------------------
    // Converts a colour text; false (Value untouched) when it is in neither form.
    static bool ParseColourText(const std::string& Text, TColour& Value);
    // A copy of Image whose pixels of the colour at KeyPixel are fully transparent.
    static QImage MakeTransparent(const QImage& Image, QPoint KeyPixel);
    // Bottom-left key transparency, the rule for whole pictures.
    static QImage MakeTransparent(const QImage& Image);

    // The application's skin, loaded by the main window at creation; other windows read it.
    static TScrivSkin& Instance();

private:
    static int Index(TSkinColour C) { return static_cast<int>(C); }
    static int Index(TSkinPicture P) { return static_cast<int>(P); }
    void Clear();
    void ReadKeys(const TIniFile& Ini, const QString& Directory, bool BuiltIn);
    QImage LoadPicture(const QString& Directory, const std::string& Name, bool AnyFormat,
                       const char* Section, const char* Key, bool BuiltIn);
    bool IsTransparentShown(TSkinPicture Which) const;

    std::array<QImage, static_cast<size_t>(TSkinPicture::Count)> pictures_;
    std::array<QImage, static_cast<size_t>(TSkinPicture::Count)> shown_;
    QPixmap background_;
    std::array<QImage, 27> tiles_;
    std::array<QImage, 27> smallTiles_;
    std::array<QImage, 12> pieces_;
    QImage none_;
    std::array<TColour, static_cast<size_t>(TSkinColour::Count)> colours_{};
    std::array<bool, static_cast<size_t>(TSkinColour::Count)> colourSet_{};
    QStringList missing_;
    qreal pictureRatio_ = 1;

    QPoint logoPos_, introStartPos_, scoreStartPos_, donePos_, forbiddenPos_, gridPos_, placePos_;
    QRect rulesBounds_;
    bool backgroundTile_ = true;
    bool logoTransparent_ = false;
    bool startTransparent_ = false;
    bool doneTransparent_ = false;
    bool lettersTransparent_ = true;
    bool forbiddenTransparent_ = true;
    bool gridTransparent_ = true;
    bool iconGridTransparent_ = false;
    bool iconGridPlacedTransparent_ = false;
    bool iconJustWatchingTransparent_ = false;
};
