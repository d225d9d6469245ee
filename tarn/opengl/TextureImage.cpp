/*
 * Keeps a bitmap in memory and copies it to an OpenGL texture on demand. Changes to the pixels or
 * the size just set flags; bindTexture() looks at these on the render thread and allocates the
 * texture afresh, replaces its pixels, or uploads nothing. Binding has an effect between
 * createTexture() and releaseTexture(). One re-entrant lock guards the bitmap and the flags, so
 * methods that hold it can call each other. The rows lie upside down in memory, and the pixel
 * methods flip y to hide that.
 */
#include "tarn/opengl/TextureImage.h"

namespace tarn
{
using namespace juce::gl;

namespace
{
/** Lets OpenGL read a bitmap whose rows are longer than its width. */
struct ScopedRowLength
{
    explicit ScopedRowLength (const juce::Image::BitmapData& pixels)
    {
        // OpenGL counts the row length in pixels, the bitmap in bytes: a stride of 512 bytes at 4
        // bytes per pixel is 128. The setting outlives the upload, so the destructor puts back 0,
        // which stands for rows as long as the upload is wide.
        glPixelStorei (GL_UNPACK_ROW_LENGTH, pixels.lineStride / pixels.pixelStride);
    }

    ~ScopedRowLength() { glPixelStorei (GL_UNPACK_ROW_LENGTH, 0); }
};
} // namespace

TextureImage::TextureImage (int width, int height, juce::Colour colour)
{
    setSize (width, height);
    fill (colour);
}

TextureImage::~TextureImage()
{
    releaseTexture();
}

int TextureImage::getWidth() const
{
    const juce::ScopedLock scopedLock (lock);
    return image.getWidth();
}

int TextureImage::getHeight() const
{
    const juce::ScopedLock scopedLock (lock);
    return image.getHeight();
}

void TextureImage::setSize (int width, int height)
{
    const juce::ScopedLock scopedLock (lock);
    // A width or height that is not positive leaves a null image of size 0, over which the loops
    // in this class run zero times.
    image = width > 0 && height > 0 ? juce::Image (juce::Image::ARGB, width, height, true) : juce::Image();
    sizeChanged = true;
}

juce::Colour TextureImage::getPixel (int x, int y) const
{
    const juce::ScopedLock scopedLock (lock);
    // In an image 4 pixels high, y = 0 is row 3 in memory.
    return image.getPixelAt (x, image.getHeight() - 1 - y);
}

void TextureImage::setPixel (int x, int y, juce::Colour colour)
{
    const juce::ScopedLock scopedLock (lock);
    image.setPixelAt (x, image.getHeight() - 1 - y, colour);
    pixelsChanged = true;
}

void TextureImage::fill (juce::Colour colour)
{
    // Held around the whole loop, so that another thread cannot see a half filled image.
    const juce::ScopedLock scopedLock (lock);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            setPixel (x, y, colour);
}

void TextureImage::setAlpha (int x, int y, float alpha)
{
    // NaN has no defined conversion to a byte, so it counts as transparent.
    setPixel (x, y, juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, std::isnan (alpha) ? 0.0f : alpha));
}

void TextureImage::setAlphaData (const AlphaTable& columns)
{
    const juce::ScopedLock scopedLock (lock);
    // The first column sets the height. Extra values in a longer column fall outside the image and
    // are ignored; a shorter column leaves its remaining pixels as they are.
    const auto width = (int) columns.size(), height = columns.empty() ? 0 : (int) columns.front().size();

    if (width != image.getWidth() || height != image.getHeight())
        setSize (width, height);

    for (size_t x = 0; x < columns.size(); ++x)
        for (size_t y = 0; y < columns[x].size(); ++y)
            setAlpha ((int) x, (int) y, columns[x][y]);
}

// Not by way of juce::Colour, whose rounding would fade a scrolling picture a little with every step.
void TextureImage::swapPixels (juce::Point<int> a, juce::Point<int> b)
{
    // The callers hold the lock. They do not get here with a null image, since they loop over its
    // width or height.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    // Takes the part of a position outside the image. Swapping with it leaves a transparent pixel
    // inside and drops the old one, so swapping row 0 with row -1 clears row 0.
    juce::PixelARGB outside (0, 0, 0, 0);

    const auto at = [&] (juce::Point<int> p)
    {
        return image.getBounds().contains (p)
                   ? reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (p.x, pixels.height - 1 - p.y))
                   : &outside;
    };

    std::swap (*at (a), *at (b));
    pixelsChanged = true;
}

void TextureImage::swapRows (int a, int b)
{
    const juce::ScopedLock scopedLock (lock);

    for (int x = 0; x < image.getWidth(); ++x)
        swapPixels ({ x, a }, { x, b });
}

void TextureImage::swapColumns (int a, int b)
{
    const juce::ScopedLock scopedLock (lock);

    for (int y = 0; y < image.getHeight(); ++y)
        swapPixels ({ a, y }, { b, y });
}

int TextureImage::shiftColumnsLeft()
{
    const juce::ScopedLock scopedLock (lock);

    // Swaps of neighbours carry the first column to the end: A B C becomes B A C, then B C A. A
    // null image returns -1.
    for (int x = 1; x < image.getWidth(); ++x)
        swapColumns (x - 1, x);

    return image.getWidth() - 1;
}

void TextureImage::shiftColumnsRight()
{
    const juce::ScopedLock scopedLock (lock);

    // Runs from the other end, since here the last column has to travel: A B C becomes A C B, then
    // C A B.
    for (int x = image.getWidth() - 1; x > 0; --x)
        swapColumns (x - 1, x);
}

int TextureImage::shiftRowsUp()
{
    const juce::ScopedLock scopedLock (lock);

    for (int y = 1; y < image.getHeight(); ++y)
        swapRows (y - 1, y);

    return image.getHeight() - 1;
}

void TextureImage::shiftRowsDown()
{
    const juce::ScopedLock scopedLock (lock);

    for (int y = image.getHeight() - 1; y > 0; --y)
        swapRows (y - 1, y);
}

void TextureImage::draw (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const juce::ScopedLock scopedLock (lock);

    if (image.isNull() || area.isEmpty())
        return;

    const auto stretch = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit (image.getBounds().toFloat(), area);
    // The flip comes first because it mirrors within the image's own height; after the stretch,
    // the height would be that of the area.
    g.drawImageTransformed (image,
                            juce::AffineTransform::verticalFlip ((float) image.getHeight()).followedBy (stretch));
}

void TextureImage::createTexture (std::vector<bool>& textureUnitsInUse, int wrap, int filter)
{
    const juce::ScopedLock scopedLock (lock);
    // Gives back the unit of an earlier call first, so that it can be taken again.
    releaseTexture();

    const auto freeUnit = std::find (textureUnitsInUse.begin(), textureUnitsInUse.end(), false);

    if (freeUnit == textureUnitsInUse.end())
        return;

    *freeUnit = true;
    textureUnits = &textureUnitsInUse;
    textureUnit = (int) (freeUnit - textureUnitsInUse.begin());
    // Kept for releaseTexture(), which may delete the name just while this context is current.
    context = juce::OpenGLContext::getCurrentContext();

    glGenTextures (1, &textureId);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    // A new texture has no storage, so the bind that follows must do a full upload. It also leaves
    // the texture selected, which the parameters below apply to.
    sizeChanged = true;
    bindTexture();

    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void TextureImage::bindTexture()
{
    const juce::ScopedLock scopedLock (lock);

    // The flags stay set here, so changes made before there is a texture are uploaded later.
    if (textureId == 0)
        return;

    activateTexture();

    // A texture without pixels would be sampled as opaque black.
    if (sizeChanged)
        upload (image.isValid() ? image : juce::Image (juce::Image::ARGB, 1, 1, true));
    else if (pixelsChanged)
        upload (image, image.getBounds());

    // Cleared under the same lock as the upload, so a change from another thread cannot slip in
    // between and be forgotten.
    sizeChanged = pixelsChanged = false;
}

void TextureImage::activateTexture()
{
    const juce::ScopedLock scopedLock (lock);

    if (textureId == 0)
        return;

    glActiveTexture (GL_TEXTURE0 + (GLenum) textureUnit);
    glBindTexture (GL_TEXTURE_2D, textureId);
}

void TextureImage::unbindTexture()
{
    // Binding 0 acts on the active unit, so the texture's own unit has to be selected first.
    activateTexture();
    glBindTexture (GL_TEXTURE_2D, 0);
}

void TextureImage::setSampler (const juce::OpenGLShaderProgram::Uniform& sampler) const
{
    // A sampler takes the number of the unit, not the name of the texture. Without a texture, -1
    // becomes 0.
    sampler.set ((GLint) std::max (0, getTextureUnit()));
}

int TextureImage::getTextureUnit() const
{
    const juce::ScopedLock scopedLock (lock);
    return textureUnit;
}

GLuint TextureImage::releaseTexture()
{
    const juce::ScopedLock scopedLock (lock);

    // The size is checked in case the table has become shorter since the unit was taken.
    if (textureUnits != nullptr && (size_t) textureUnit < textureUnits->size())
        (*textureUnits)[(size_t) textureUnit] = false;

    textureUnits = nullptr;
    textureUnit = -1;

    // Cleared whether or not the texture can be deleted now, so the name is handed out once and a
    // second release returns 0.
    const auto name = std::exchange (textureId, 0u);

    if (name == 0 || context != juce::OpenGLContext::getCurrentContext())
        return name;

    glDeleteTextures (1, &name);
    return 0;
}

void TextureImage::upload (const void* bgraPixels, int width, int height)
{
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgraPixels);
}

void TextureImage::upload (const juce::Image::BitmapData& pixels)
{
    // Other formats lay out their pixels differently, and OpenGL would misread them as BGRA.
    if (pixels.pixelFormat != juce::Image::ARGB)
        return;

    const ScopedRowLength rowLength (pixels);
    upload (pixels.data, pixels.width, pixels.height);
}

void TextureImage::upload (const juce::Image& pixels)
{
    if (pixels.isValid())
        upload (juce::Image::BitmapData (pixels, juce::Image::BitmapData::readOnly));
}

// Keeps the texture's storage, so the area must lie within the size of the last full upload. The
// first pixel of the data goes to the area's x and y; the data are not offset by them.
void TextureImage::upload (const void* bgraPixels, juce::Rectangle<int> area)
{
    glTexSubImage2D (GL_TEXTURE_2D, 0, area.getX(), area.getY(), area.getWidth(), area.getHeight(), GL_BGRA,
                     GL_UNSIGNED_BYTE, bgraPixels);
}

void TextureImage::upload (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area)
{
    // With a smaller bitmap OpenGL would read past the end. Of a larger one, just the first rows
    // and columns are used.
    if (pixels.pixelFormat != juce::Image::ARGB || pixels.width < area.getWidth() || pixels.height < area.getHeight())
        return;

    const ScopedRowLength rowLength (pixels);
    upload (pixels.data, area);
}

void TextureImage::upload (const juce::Image& pixels, juce::Rectangle<int> area)
{
    if (pixels.isValid())
        upload (juce::Image::BitmapData (pixels, juce::Image::BitmapData::readOnly), area);
}
} // namespace tarn
