/*
 * Routes the core's clipboard through an atomic pointer to an installed object, falling back to an
 * in-memory clipboard, and formats colours and window titles. Every clipboard call looks the
 * pointer up again, so installing or removing a clipboard takes effect at the next call.
 */
#include "EditorUtils.h"

#include <atomic>
#include <mutex>

#include "TextCodecs.h"

namespace qorv {

namespace {

// GetText answers false until the first SetText; the mutex lets any thread set and read the text.
class MemoryClipboard : public IClipboard {
public:
    void SetText(const QString& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ = text;
        hasText_ = true;
    }
    bool GetText(QString& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text = hasText_ ? text_ : QString();
        return hasText_;
    }

private:
    std::mutex mutex_;
    QString text_;
    bool hasText_ = false;
};

MemoryClipboard gMemoryClipboard;
std::atomic<IClipboard*> gClipboard{nullptr};

} // namespace

IClipboard& Clipboard()
{
    // Acquire pairs with the release store in SetClipboard, so a clipboard installed on another
    // thread is seen fully built.
    IClipboard* clipboard = gClipboard.load(std::memory_order_acquire);
    return clipboard ? *clipboard : gMemoryClipboard;
}

void SetClipboard(IClipboard* clipboard) { gClipboard.store(clipboard, std::memory_order_release); }

bool SetClipboardText(const QString& text)
{
    if (!text.isEmpty())
        Clipboard().SetText(text);
    return true;
}

bool GetClipboardText(QString& text)
{
    // Cleared before and after, so a clipboard that fails after writing part of a text still
    // leaves it empty.
    text.clear();
    if (!Clipboard().GetText(text)) {
        text.clear();
        return false;
    }
    return true;
}

QString ColorToHexString(uint32_t colorRef)
{
    // The low byte is red: 0x00804020 gives red 0x20, green 0x40, blue 0x80.
    return ColorToHexString(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

QString ColorToHexString(int red, int green, int blue)
{
    // Red goes to the top byte and the low byte stays 0: red 0x20, green 0x40, blue 0x80 give
    // 0x20408000.
    const uint32_t value = (uint32_t(red & 0xFF) << 24) | (uint32_t(green & 0xFF) << 16) | (uint32_t(blue & 0xFF) << 8);
    return QString::fromStdString(xml2swf::FormatHex(int32_t(value)));
}

QString WindowTitleText(const QString& text)
{
    // A run of marks of even length shows as half as many marks and marks nothing.
    return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace qorv
