// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ScrivSkin.h"

#include "ui/skin/ColourValues.h"
#include "ui/skin/PictureStrips.h"
#include "util/DataPaths.h"
#include "util/IniFile.h"
#include "util/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QTemporaryFile>
#include <algorithm>

#include <cstdio>
#include <memory>

namespace {

// Each entry is one picture of the skin: the section and key of the skin file that name its file,
// and whether it may use any image format.
struct TPictureKey {
    TSkinPicture Which;
    const char* Section;
    const char* Key;
    bool AnyFormat; // false: must be a BMP file
};

// ReadKeys walks this table to fill pictures_. Button sections give a normal Image, a hover
// ImageUp and a pressed ImageDown. Letter, grid, circle and icon pictures must be BMP files.
constexpr TPictureKey PictureKeys[] = {
    {TSkinPicture::Background, "Background", "Image", true},
    {TSkinPicture::Logo, "Logo", "Image", true},
    {TSkinPicture::StartGame, "StartGameButton", "Image", true},
    {TSkinPicture::StartGameUp, "StartGameButton", "ImageUp", true},
    {TSkinPicture::StartGameDown, "StartGameButton", "ImageDown", true},
    {TSkinPicture::Done, "DoneButton", "Image", true},
    {TSkinPicture::DoneUp, "DoneButton", "ImageUp", true},
    {TSkinPicture::DoneDown, "DoneButton", "ImageDown", true},
    {TSkinPicture::Letters, "Letters", "Image", false},
    {TSkinPicture::LettersUp, "Letters", "ImageUp", false},
    {TSkinPicture::LettersDown, "Letters", "ImageDown", false},
    {TSkinPicture::LettersSmall, "Letters", "ImageSmall", false},
    {TSkinPicture::LettersMarker, "Letters", "ImageMarker", false},
    {TSkinPicture::ForbiddenLetter, "ForbiddenLetter", "Image", false},
    {TSkinPicture::ForbiddenLetterAccept, "ForbiddenLetter", "ImageAccept", false},
    {TSkinPicture::LetterGrid, "LetterGrid", "Image", false},
    {TSkinPicture::LetterGridSelected, "LetterGrid", "ImageSelected", false},
    {TSkinPicture::LetterGridSmall, "LetterGrid", "ImageSmall", false},
    {TSkinPicture::CircleHorz, "LetterGrid", "ImageCircleHorz", false},
    {TSkinPicture::CircleVert, "LetterGrid", "ImageCircleVert", false},
    {TSkinPicture::CircleHorzSmall, "LetterGrid", "ImageCircleHorzSmall", false},
    {TSkinPicture::CircleVertSmall, "LetterGrid", "ImageCircleVertSmall", false},
    {TSkinPicture::IconGrid, "PlayerList", "IconGrid", false},
    {TSkinPicture::IconGridPlaced, "PlayerList", "IconGridPlaced", false},
    {TSkinPicture::IconJustWatching, "PlayerList", "IconJustWatching", false},
};

// A colour key of the Control section, with the value used when the skin omits it or gives text
// that cannot be read.
struct TColourKey {
    const char* Key;
    TColour Default;
};

// In the order of TSkinColour.
constexpr TColourKey ColourKeys[] = {
    {"Color", SystemColour(sysButtonFace)},
    {"Border", SystemColour(sysButtonShadow)},
    {"Focus", SystemColour(sysButtonFace)},
    {"Text", SystemColour(sysWindowText)},
    {"ListChat", SystemColour(sysWindow)},
    {"ListChatText", SystemColour(sysWindowText)},
    {"ListChatTextHighlight", SystemColour(sysHighlight)},
    {"EditText", SystemColour(sysWindowText)},
    {"Down", SystemColour(sysButtonFace)},
    {"Highlight", SystemColour(sysButtonHighlight)},
    {"Shadow", SystemColour(sysButtonShadow)},
    {"TextHighlight", SystemColour(sysHighlight)},
    {"Edit", SystemColour(sysWindow)},
    {"EditTextHighlight", SystemColour(sysHighlight)},
};
// Clear and ReadKeys index ColourKeys by colour index, so the table must have exactly one entry
// per TSkinColour.
static_assert(std::size(ColourKeys) == static_cast<size_t>(TSkinColour::Count));

QString DoubleSizeName(const QString& Path)
{
    const QFileInfo info(Path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? Path : Path.left(Path.size() - suffix.size() - 1);
    return suffix.isEmpty() ? base + QStringLiteral("@2x") : base + QStringLiteral("@2x.") + suffix;
}

// Reads one picture file; a null image when it is missing, unreadable or (for bitmap-only
// keys) not a BMP file.
QImage ReadPicture(const QString& Path, bool AnyFormat)
{
    if (!QFileInfo::exists(Path))
        return {};
    QImageReader reader(Path);
    // The format is checked before the image is read, so a bitmap-only key refuses any other file
    // without decoding it.
    if (!AnyFormat && reader.format() != QByteArrayLiteral("bmp"))
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Pictures are normalised to 32-bit pixels, keeping alpha when the file has it, so the pixel
    // loops in MakeTransparent can read each scan line as QRgb values.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    return image;
}

// The built-in skin file, read once from the resource through a temporary copy (the settings
// reader reads plain files).
const TIniFile& BuiltInIni()
{
    static std::unique_ptr<TIniFile> ini = [] {
        QFile source(QStringLiteral(":/skin/") + QString::fromLatin1(TScrivSkin::SkinFileName));
        QTemporaryFile copy;
        std::string name;
        if (source.open(QIODevice::ReadOnly) && copy.open()) {
            copy.write(source.readAll());
            copy.flush();
            name = copy.fileName().toStdString();
        }
        // When the resource or the temporary file cannot be opened, the settings reader gets a
        // path that names no file.
        return std::make_unique<TIniFile>(name.empty() ? std::string("/nonexistent") : name);
    }();
    return *ini;
}

void Report(const QString& Line)
{
    // Each message goes to stderr in the local 8-bit encoding.
    std::fprintf(stderr, "Scrivel skin: %s\n", Line.toLocal8Bit().constData());
}

} // namespace

TScrivSkin::TScrivSkin()
{
    // Clear sets every default, so a fresh skin has its default colours and no pictures before any
    // load.
    Clear();
}

TScrivSkin::~TScrivSkin() = default;

TScrivSkin& TScrivSkin::Instance()
{
    static TScrivSkin* skin = new TScrivSkin; // kept to the end: pixmaps outlive no application
    return *skin;
}

void TScrivSkin::Clear()
{
    // Clear resets all that ReadKeys sets. Its flag defaults match the ReadBool defaults there:
    // tiling on, letters, Forbidden Letter and grid transparent, the rest not.
    for (QImage& p : pictures_)
        p = QImage();
    for (QImage& p : shown_)
        p = QImage();
    background_ = QPixmap();
    for (QImage& t : tiles_)
        t = QImage();
    for (QImage& t : smallTiles_)
        t = QImage();
    for (QImage& t : pieces_)
        t = QImage();
    for (size_t i = 0; i < colours_.size(); ++i) {
        // A false colourSet_ entry marks a colour as the table default rather than one the skin
        // gave.
        colours_[i] = ColourKeys[i].Default;
        colourSet_[i] = false;
    }
    missing_.clear();
    logoPos_ = introStartPos_ = scoreStartPos_ = donePos_ = forbiddenPos_ = gridPos_ = placePos_ =
        QPoint();
    rulesBounds_ = QRect();
    backgroundTile_ = true;
    logoTransparent_ = startTransparent_ = doneTransparent_ = false;
    lettersTransparent_ = forbiddenTransparent_ = gridTransparent_ = true;
    iconGridTransparent_ = iconGridPlacedTransparent_ = iconJustWatchingTransparent_ = false;
}

const QStringList& TScrivSkin::Missing() const
{
    return missing_;
}

static qreal ApplicationRatio(qreal Requested)
{
    // A positive request wins; otherwise the application's ratio is used, or 1 before a
    // QGuiApplication exists.
    if (Requested > 0)
        return Requested;
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

bool TScrivSkin::LoadSkin(const std::string& Directory, qreal DevicePixelRatio)
{
    Clear();
    // There are only two picture sets: a ratio of 1.5 or more uses the @2x files, so 1.25 gives 1
    // and 1.5 gives 2.
    pictureRatio_ = ApplicationRatio(DevicePixelRatio) >= 1.5 ? 2 : 1;
    const QString folder = QString::fromLocal8Bit(Directory.c_str());
    const QString path = QDir(folder).filePath(QString::fromLatin1(SkinFileName));
    // Without a skin file the whole built-in skin is read from the resource, with picture names
    // resolved in BuiltInDirectory, and false is returned.
    if (!QFileInfo::exists(path)) {
        missing_ << QStringLiteral("%1 is missing; the built-in skin is used").arg(path);
        Report(missing_.last());
        ReadKeys(BuiltInIni(), QString::fromLatin1(BuiltInDirectory), true);
        return false;
    }
    const TIniFile ini(path.toLocal8Bit().toStdString());
    ReadKeys(ini, folder, false);
    return true;
}

bool TScrivSkin::LoadSkin()
{
    return LoadSkin(ProgramDataDirectory());
}

void TScrivSkin::LoadBuiltInSkin(qreal DevicePixelRatio)
{
    Clear();
    pictureRatio_ = ApplicationRatio(DevicePixelRatio) >= 1.5 ? 2 : 1;
    ReadKeys(BuiltInIni(), QString::fromLatin1(BuiltInDirectory), true);
}

QImage TScrivSkin::LoadPicture(const QString& Directory, const std::string& Name, bool AnyFormat,
                               const char* Section, const char* Key, bool BuiltIn)
{
    // A key left out gives a null image with no report; only a named file that cannot be read
    // counts as missing.
    if (Name.empty())
        return {};
    const QString given = QString::fromLocal8Bit(Name.c_str());
    // Relative names are resolved against the skin's folder.
    const QString path = QDir::isAbsolutePath(given) ? given : QDir(Directory).filePath(given);
    // On a dense screen the @2x file is tried first. It is marked as ratio 2, so its
    // device-independent size matches the plain picture.
    if (pictureRatio_ > 1) {
        QImage large = ReadPicture(DoubleSizeName(path), AnyFormat);
        if (!large.isNull()) {
            large.setDevicePixelRatio(2);
            return large;
        }
    }
    QImage image = ReadPicture(path, AnyFormat);
    // A built-in read is returned even when null, so the recursion below stops after one step back
    // to the built-in picture.
    if (!image.isNull() || BuiltIn)
        return image;
    missing_ << QStringLiteral("[%1] %2 = %3: missing or unreadable; the built-in picture is used")
                    .arg(QString::fromLatin1(Section), QString::fromLatin1(Key), path);
    Report(missing_.last());
    // The same section and key are looked up in the built-in skin file, and that name is loaded
    // from the built-in directory with BuiltIn set.
    const std::string builtInName = BuiltInIni().ReadString(Section, Key, "");
    return LoadPicture(QString::fromLatin1(BuiltInDirectory), builtInName, AnyFormat, Section, Key,
                       true);
}

void TScrivSkin::ReadKeys(const TIniFile& Ini, const QString& Directory, bool BuiltIn)
{
    // Each named picture that cannot be read falls back on its own, so a skin can supply only some
    // pictures.
    for (const TPictureKey& k : PictureKeys)
        pictures_[Index(k.Which)] = LoadPicture(Directory, Ini.ReadString(k.Section, k.Key, ""),
                                                k.AnyFormat, k.Section, k.Key, BuiltIn);

    // Positions and sizes are clamped when read: a skin file may hold any 32-bit value, and
    // sums of values near the limits would overflow.
    static constexpr int limit = 10000;
    auto number = [&Ini](const char* section, const char* key, int low) {
        // X = 2147483647 reads as 10000 and X = -50000 as -10000; widths and heights clamp at 0
        // from below.
        return std::clamp(Ini.ReadInteger(section, key, 0), low, limit);
    };
    auto point = [&number](const char* section, const char* x, const char* y) {
        return QPoint(number(section, x, -limit), number(section, y, -limit));
    };
    // These defaults match the ones Clear sets.
    backgroundTile_ = Ini.ReadBool("Background", "Tile", true);
    logoTransparent_ = Ini.ReadBool("Logo", "Transparent", false);
    logoPos_ = point("Logo", "X", "Y");
    rulesBounds_ = QRect(point("Rules", "X", "Y"),
                         QSize(number("Rules", "Width", 0), number("Rules", "Height", 0)));
    startTransparent_ = Ini.ReadBool("StartGameButton", "Transparent", false);
    introStartPos_ = point("StartGameButton", "IntroX", "IntroY");
    scoreStartPos_ = point("StartGameButton", "ScoreX", "ScoreY");
    doneTransparent_ = Ini.ReadBool("DoneButton", "Transparent", false);
    donePos_ = point("DoneButton", "X", "Y");
    lettersTransparent_ = Ini.ReadBool("Letters", "Transparent", true);
    forbiddenTransparent_ = Ini.ReadBool("ForbiddenLetter", "Transparent", true);
    forbiddenPos_ = point("ForbiddenLetter", "X", "Y");
    gridTransparent_ = Ini.ReadBool("LetterGrid", "Transparent", true);
    gridPos_ = point("LetterGrid", "X", "Y");
    placePos_ = point("LetterGrid", "PlaceX", "PlaceY");
    iconGridTransparent_ = Ini.ReadBool("PlayerList", "IconGridTransparent", false);
    iconGridPlacedTransparent_ = Ini.ReadBool("PlayerList", "IconGridPlacedTransparent", false);
    iconJustWatchingTransparent_ = Ini.ReadBool("PlayerList", "IconJustWatchingTransparent", false);

    // A colour that is absent or cannot be parsed keeps its default from Clear, and colourSet_
    // stays false.
    for (size_t i = 0; i < colours_.size(); ++i) {
        TColour value = 0;
        if (ParseColourText(Ini.ReadString("Control", ColourKeys[i].Key, ""), value)) {
            colours_[i] = value;
            colourSet_[i] = true;
        }
    }

    for (size_t i = 0; i < pictures_.size(); ++i) {
        const auto which = static_cast<TSkinPicture>(i);
        // shown_ holds what is displayed: a copy keyed by its bottom-left pixel when the picture's
        // flag asks for transparency, otherwise the picture itself. pictures_ keeps the originals
        // for cutting strips.
        shown_[i] = IsTransparentShown(which) ? MakeTransparent(pictures_[i]) : pictures_[i];
    }
    // The background pixmap is built from the unkeyed picture; the background is never made
    // transparent.
    if (!pictures_[Index(TSkinPicture::Background)].isNull())
        background_ = QPixmap::fromImage(pictures_[Index(TSkinPicture::Background)]);
    // A null picture stays null after the conversion, so a skin without this picture still yields
    // a null image here.
    shown_[Index(TSkinPicture::LetterGridSelected)] =
        shown_[Index(TSkinPicture::LetterGridSelected)].convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Index 0 is unused, like tile 0 of the strip: 'A' goes to 1 and 'Z' to 26.
        const size_t i = static_cast<size_t>(letter - 'A' + 1);
        // Tiles are cut from the original strip, not from shown_, because each tile is keyed by
        // its own top-left pixel.
        tiles_[i] = CutTileFromStrip(pictures_[Index(TSkinPicture::Letters)], letter,
                                     LetterTileSize, lettersTransparent_)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        smallTiles_[i] = CutTileFromStrip(pictures_[Index(TSkinPicture::LettersSmall)], letter,
                                          SmallLetterTileSize, lettersTransparent_)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const TSkinPicture strips[] = {TSkinPicture::CircleHorz, TSkinPicture::CircleVert,
                                   TSkinPicture::CircleHorzSmall, TSkinPicture::CircleVertSmall};
    // pieces_ holds four groups of three in the order of strips: horizontal 0 to 2, vertical 3 to
    // 5, small horizontal 6 to 8, small vertical 9 to 11. An odd s is vertical, and s < 2 uses the
    // large size.
    for (size_t s = 0; s < 4; ++s)
        for (int piece = 0; piece < 3; ++piece)
            pieces_[s * 3 + static_cast<size_t>(piece)] =
                CutCirclePiece(pictures_[Index(strips[s])], piece,
                               s < 2 ? CirclePieceSize : SmallCirclePieceSize, s % 2 == 1)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage& TScrivSkin::LetterTile(char Letter, bool Small) const
{
    // A letter outside 'A'..'Z' gets none_, an image the class keeps for that case.
    if (Letter < 'A' || Letter > 'Z')
        return none_;
    const auto i = static_cast<size_t>(Letter - 'A' + 1);
    return Small ? smallTiles_[i] : tiles_[i];
}

const QImage& TScrivSkin::CirclePiece(TSkinPicture Strip, int Piece) const
{
    if (Piece < 0 || Piece > 2)
        return none_;
    size_t base = 0;
    // These bases match the layout ReadKeys fills; CircleVertSmall piece 1 is pieces_[9 + 1] =
    // pieces_[10].
    switch (Strip) {
    case TSkinPicture::CircleHorz:
        base = 0;
        break;
    case TSkinPicture::CircleVert:
        base = 3;
        break;
    case TSkinPicture::CircleHorzSmall:
        base = 6;
        break;
    case TSkinPicture::CircleVertSmall:
        base = 9;
        break;
    default:
        return none_;
    }
    return pieces_[base + static_cast<size_t>(Piece)];
}

bool TScrivSkin::IsTransparentShown(TSkinPicture Which) const
{
    switch (Which) {
    case TSkinPicture::Logo:
        return logoTransparent_;
    case TSkinPicture::StartGame:
    case TSkinPicture::StartGameUp:
    case TSkinPicture::StartGameDown:
        return startTransparent_;
    case TSkinPicture::Done:
    case TSkinPicture::DoneUp:
    case TSkinPicture::DoneDown:
        return doneTransparent_;
    case TSkinPicture::LettersMarker:
        return true;
    case TSkinPicture::ForbiddenLetter:
    case TSkinPicture::ForbiddenLetterAccept:
        return forbiddenTransparent_;
    case TSkinPicture::LetterGrid:
    case TSkinPicture::LetterGridSelected:
    case TSkinPicture::LetterGridSmall:
        return gridTransparent_;
    case TSkinPicture::IconGrid:
        return iconGridTransparent_;
    case TSkinPicture::IconGridPlaced:
        return iconGridPlacedTransparent_;
    case TSkinPicture::IconJustWatching:
        return iconJustWatchingTransparent_;
    default:
        return false; // background; letter and circle strips are keyed tile by tile
    }
}

const QImage& TScrivSkin::Picture(TSkinPicture Which) const
{
    return pictures_[Index(Which)];
}

const QImage& TScrivSkin::ShownImage(TSkinPicture Which) const
{
    return shown_[Index(Which)];
}

QSize TScrivSkin::PictureSize(TSkinPicture Which) const
{
    // The size is device-independent, so a @2x picture reports the same size as its 1x file.
    return Picture(Which).deviceIndependentSize().toSize();
}

static TButtonFaces Faces(const TScrivSkin& Skin, TSkinPicture Normal, TSkinPicture Up,
                          TSkinPicture Down)
{
    TButtonFaces faces;
    faces.Normal = Skin.ShownPixmap(Normal);
    // A missing hover or pressed picture reuses the normal face, so every button has all three
    // faces.
    faces.Hover = Skin.HasPicture(Up) ? Skin.ShownPixmap(Up) : faces.Normal;
    faces.Pressed = Skin.HasPicture(Down) ? Skin.ShownPixmap(Down) : faces.Normal;
    return faces;
}

TButtonFaces TScrivSkin::StartGameFaces() const
{
    return Faces(*this, TSkinPicture::StartGame, TSkinPicture::StartGameUp,
                 TSkinPicture::StartGameDown);
}

TButtonFaces TScrivSkin::DoneFaces() const
{
    return Faces(*this, TSkinPicture::Done, TSkinPicture::DoneUp, TSkinPicture::DoneDown);
}

int TScrivSkin::PlayerListLineHeight() const
{
    const QSize icon = PictureSize(TSkinPicture::IconGrid);
    // The line height is the grid icon's height plus 2, or 16 plus 2 without an icon; a 20-pixel
    // icon gives 22.
    return (icon.isEmpty() ? 16 : icon.height()) + 2;
}

QColor TScrivSkin::Colour(TSkinColour Which) const
{
    // No view text colour is passed, so the system text colours resolve to the application
    // palette.
    return ColourValueToQColor(colours_[Index(Which)]);
}

void TScrivSkin::PaintBackground(QPainter& Painter, const QRect& ClientArea) const
{
    if (background_.isNull())
        return;
    // Without tiling the picture is drawn once at the area's top-left, uncropped and unscaled.
    if (!backgroundTile_) {
        Painter.drawPixmap(ClientArea.topLeft(), background_);
        return;
    }
    // A picture with no size is not tiled.
    if (background_.deviceIndependentSize().isEmpty())
        return;
    // copies at (c * w, r * h) from the area's top-left until the whole area is covered
    Painter.drawTiledPixmap(ClientArea, background_);
}

bool TScrivSkin::ParseColourText(const std::string& Text, TColour& Value)
{
    // "#RRGGBB" is stored with red in the lowest byte: "#336699" gives r 0x33, g 0x66, b 0x99 and
    // Value 0x996633.
    if (Text.size() == 7 && Text[0] == '#') {
        uint32_t rgb = 0;
        for (size_t i = 1; i < 7; ++i) {
            const int d = HexDigit(Text[i]);
            if (d < 0)
                return false;
            rgb = rgb << 4 | static_cast<uint32_t>(d);
        }
        const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        Value = r | g << 8 | b << 16;
        return true;
    }
    // Text starting with '$' is parsed by TIniFile::TextToInteger and taken unchanged, so its top
    // byte can mark a system colour.
    if (!Text.empty() && Text[0] == '$') {
        int32_t number = 0;
        if (!TIniFile::TextToInteger(Text, number))
            return false;
        Value = static_cast<TColour>(number);
        return true;
    }
    // Any other text is refused, and Value is left as it was.
    return false;
}

QImage TScrivSkin::MakeTransparent(const QImage& Image, QPoint KeyPixel)
{
    // A null image, or a key pixel outside the image, returns the image unchanged.
    if (Image.isNull() || !Image.rect().contains(KeyPixel))
        return Image;
    QImage result = Image.convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared, with alpha ignored; each matching pixel becomes 0,
    // fully transparent.
    const QRgb key = result.pixel(KeyPixel) & 0x00FFFFFFu;
    for (int y = 0; y < result.height(); ++y) {
        // Reading a scan line as QRgb works because the copy was converted to ARGB32 above.
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == key)
                line[x] = 0;
    }
    return result;
}

QImage TScrivSkin::MakeTransparent(const QImage& Image)
{
    // The key is the bottom-left pixel; an image of height 0 puts it at y = -1, outside the image,
    // so it comes back unchanged.
    return MakeTransparent(Image, QPoint(0, Image.height() - 1));
}
