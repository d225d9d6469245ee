#pragma once

#include <juce_opengl/juce_opengl.h>

#include <vector>

namespace tarn
{
/** An image that is mirrored into an OpenGL texture on a texture unit of its own.

    Pixel (0, 0) is the top left one. Any thread may use the pixels; changes reach the texture when it is next bound.
    Pixels outside the image read as transparent black and ignore what is written to them.
*/
class TextureImage
{
public:
    /** Columns from left to right, each from top to bottom. */
    using AlphaTable = std::vector<std::vector<float>>;

    TextureImage() : TextureImage (1, 1, juce::Colours::transparentBlack) {}
    TextureImage (int width, int height, juce::Colour colour);
    ~TextureImage();

    int getWidth() const;
    int getHeight() const;

    /** Also clears the image. */
    void setSize (int width, int height);

    juce::Colour getPixel (int x, int y) const;
    void setPixel (int x, int y, juce::Colour colour);
    void fill (juce::Colour colour);

    /** These make pixels black, with an alpha from 0 to 1. The image takes the size of the table. */
    void setAlpha (int x, int y, float alpha);
    void setAlphaData (const AlphaTable& columns);

    void swapRows (int a, int b);
    void swapColumns (int a, int b);

    /** What is shifted out comes back on the other side. A result is the index at which it does. */
    int shiftColumnsLeft();
    void shiftColumnsRight();
    int shiftRowsUp();
    void shiftRowsDown();

    /** Paints the image as its texture would look, stretched over an area. */
    void draw (juce::Graphics& g, juce::Rectangle<float> area) const;

    /** Render thread. Takes the lowest free unit of the table, which must live until releaseTexture(). Without a free
        unit there is no texture, and binding does nothing. */
    void createTexture (std::vector<bool>& textureUnitsInUse,
                        int wrap = juce::gl::GL_REPEAT,
                        int filter = juce::gl::GL_NEAREST);

    /** Render thread. Both select the unit and bind the texture, but only the first uploads what has changed. */
    void bindTexture();
    void activateTexture();
    void unbindTexture();

    /** Render thread. Points a sampler at the texture's unit. */
    void setSampler (const juce::OpenGLShaderProgram::Uniform& sampler) const;

    /** -1 while there is no texture. */
    int getTextureUnit() const;

    /** Gives the unit back, and deletes the texture if its context is current. Otherwise it returns the texture's name,
       so that the caller can delete it when it is; 0 means that nothing is left to do. */
    GLuint releaseTexture();

    /** Render thread. These upload to the bound texture: all of it, or an area from pixels of the area's size. */
    static void upload (const void* bgraPixels, int width, int height);
    static void upload (const juce::Image::BitmapData& pixels);
    static void upload (const juce::Image& pixels);
    static void upload (const void* bgraPixels, juce::Rectangle<int> area);
    static void upload (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area);
    static void upload (const juce::Image& pixels, juce::Rectangle<int> area);

private:
    void swapPixels (juce::Point<int> a, juce::Point<int> b);

    juce::CriticalSection lock;
    juce::Image image; // Bottom row first, as OpenGL wants it.
    bool pixelsChanged = true, sizeChanged = true;

    std::vector<bool>* textureUnits = nullptr;
    const juce::OpenGLContext* context = nullptr;
    int textureUnit = -1;
    GLuint textureId = 0;

    JUCE_DECLARE_NON_COPYABLE (TextureImage)
};
} // namespace tarn
