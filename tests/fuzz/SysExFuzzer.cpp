#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "engine/CSysExHolder.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"

#include <vector>

// The system-exclusive sequence text parser. A refused text changes nothing; an accepted one
// gives the body that an independent reading of the syntax gives, and a message F0 ... F7
// whose data bytes stay within 7 bits whatever the datum's value; the datum and the checksum
// land where the text put them. The sysex actions built on it send only such messages.
//
// The input: the datum size the holder has (the low two bits; 3 tries an invalid size), a
// size to change to afterwards, the datum value (2 bytes), a pedal action's minimum and
// maximum (2 bytes each) and a pedal value, then the text, and after a zero byte a second text.

namespace
{
struct Model
{
    bool valid = false;
    std::vector<juce::uint8> body;
    int datumPosition = -1;
    int checksumStart = -1;
    int checksumPosition = -1;
};

/** The syntax read afresh: tokens between spaces, tabs and line ends; "*" (only with a datum
    size of 1 or 2, once) reserves the datum's bytes; "$" (once) starts the checksum; "=" (once,
    after "$") reserves the checksum's byte; otherwise one or two hexadecimal digits up to 7F. */
Model readModel (const juce::String& text, int datumSize)
{
    Model model;

    if (datumSize < 0 || datumSize > 2)
        return model;

    // Characters up to the text's last byte: one that reads as 0 (from an overlong UTF-8 form)
    // is a character like any other, and no valid one.
    juce::StringArray tokens;
    juce::String current;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            if (current.isNotEmpty())
                tokens.add (current);
            current.clear();
        }
        else if (c == 0)
        {
            return model;
        }
        else
        {
            current += c;
        }
    }

    if (current.isNotEmpty())
        tokens.add (current);

    for (const auto& token : tokens)
    {
        const int position = (int) model.body.size();

        if (token == "*")
        {
            if (datumSize == 0 || model.datumPosition >= 0)
                return {};
            model.datumPosition = position;
            model.body.insert (model.body.end(), (size_t) datumSize, 0xFF);
        }
        else if (token == "$")
        {
            if (model.checksumStart >= 0)
                return {};
            model.checksumStart = position;
        }
        else if (token == "=")
        {
            if (model.checksumStart < 0 || model.checksumPosition >= 0)
                return {};
            model.checksumPosition = position;
            model.body.push_back (0xFF);
        }
        else
        {
            int value = 0;
            if (token.length() > 2)
                return {};
            for (auto c : token)
            {
                const int digit = juce::CharacterFunctions::getHexDigitValue (c);
                if (digit < 0 || c > 0x7F)
                    return {};
                value = value * 16 + digit;
            }
            if (value > 0x7F)
                return {};
            model.body.push_back ((juce::uint8) value);
        }
    }

    model.valid = true;
    return model;
}

struct Snapshot
{
    explicit Snapshot (const CSysExHolder& h)
        : sequence (h.sequence), bytes (h.bytes), length (h.length), datumSize (h.datumSize),
          datumPosition (h.datumPosition), checksumStart (h.checksumStart), checksumPosition (h.checksumPosition)
    {
    }

    bool operator== (const Snapshot& o) const
    {
        return sequence == o.sequence && bytes == o.bytes && length == o.length && datumSize == o.datumSize
               && datumPosition == o.datumPosition && checksumStart == o.checksumStart && checksumPosition == o.checksumPosition;
    }

    juce::String sequence;
    std::vector<juce::uint8> bytes;
    int length, datumSize, datumPosition, checksumStart, checksumPosition;
};

/** The holder holds what the model read from its sequence, and its message is well-formed. */
void checkHolder (CSysExHolder& holder, juce::uint16 datumValue)
{
    const auto model = readModel (holder.sequence, holder.datumSize);
    FUZZ_CHECK (model.valid, "a holder keeps a sequence that does not parse", holder.sequence);
    FUZZ_CHECK (holder.length == holder.bytes.size() && holder.length == model.body.size(),
                 "the body's length is not what the text gives", holder.sequence);
    FUZZ_CHECK (holder.datumPosition == model.datumPosition && holder.checksumStart == model.checksumStart
                     && holder.checksumPosition == model.checksumPosition,
                 "the datum or checksum is not where the text puts it", holder.sequence);

    holder.datumValue = datumValue;
    const auto message = holder.createMessage();
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();

    juce::String why;
    FUZZ_CHECK (fuzz::isWellFormedMessage (raw, size, why), "a sequence gives a malformed message",
                 why + ": " + holder.sequence + " -> " + fuzz::hexOf (raw, size));
    FUZZ_CHECK (size == (int) model.body.size() + 2, "the message is not F0, the body and F7", holder.sequence);

    const auto* body = raw + 1;

    for (int i = 0; i < (int) model.body.size(); ++i)
    {
        const bool reserved = (i >= model.datumPosition && i < model.datumPosition + holder.datumSize && model.datumPosition >= 0)
                              || i == model.checksumPosition;
        FUZZ_CHECK (reserved || body[i] == model.body[(size_t) i], "a byte of the text changed in the message", holder.sequence);
    }

    if (model.datumPosition >= 0)
    {
        const auto at = (size_t) model.datumPosition;
        const int sent = holder.datumSize == 2 ? (body[at] << 7) | body[at + 1] : body[at];
        const int limit = holder.datumSize == 2 ? 0x3FFF : 0x7F;
        FUZZ_CHECK (sent == juce::jmin ((int) datumValue, limit), "the datum does not carry its value",
                     juce::String (datumValue) + " sent as " + juce::String (sent));
    }

    if (model.checksumStart >= 0 && model.checksumPosition >= 0)
    {
        int sum = 0;
        for (int i = model.checksumStart; i <= model.checksumPosition; ++i)
            sum += body[i];
        FUZZ_CHECK (sum % 128 == 0, "the checksum does not complete its bytes to a multiple of 128", holder.sequence);
    }

    const auto hex = holder.toHexString();
    FUZZ_CHECK (hex == (holder.length == 0 ? juce::String() : fuzz::hexOf (raw, size, size)),
                 "the hexadecimal text is not the message", hex);

    const CSysExHolder copy (holder);
    FUZZ_CHECK (Snapshot (copy) == Snapshot (holder), "a copy differs from its holder");
}

/** Tries the text on the holder: refused leaves it as it was, accepted gives the model's reading. */
void trySequence (CSysExHolder& holder, const juce::String& text, juce::uint16 datumValue)
{
    const Snapshot before (holder);
    const auto model = readModel (text, holder.datumSize);
    const bool accepted = holder.setSequence (text);

    FUZZ_CHECK (accepted == model.valid, accepted ? "a text that breaks the syntax was accepted" : "a valid text was refused",
                 "size " + juce::String (holder.datumSize) + ": " + text);
    FUZZ_CHECK (accepted == CSysExHolder::isValidSequence (text, holder.datumSize), "the check and the parse disagree", text);

    if (! accepted)
    {
        FUZZ_CHECK (Snapshot (holder) == before, "a refused text changed the holder", text);
        return;
    }

    FUZZ_CHECK (holder.sequence == text, "an accepted text is not kept as entered", text);
    checkHolder (holder, datumValue);
}

/** The bytes as text, however they are encoded; copied first, since text in UTF-16 is read
    in aligned pairs, with a 0 after them, since JUCE reads the byte after a text that is
    nothing but the UTF-8 byte-order mark. */
juce::String textOf (const juce::uint8* data, size_t size)
{
    juce::MemoryBlock copy (data, size);
    copy.append ("", 1);
    return juce::String::createStringFromData (copy.getData(), (int) size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& env = fuzz::environment();
    env.loadBaseDocument (fuzz::smallDocument()); // holds the target "Synth"
    const char sample[] = "\x02\x01\x01\x2C\x00\x00\x40\x00\x7F" "41 * $ 10 =";
    LLVMFuzzerTestOneInput (reinterpret_cast<const juce::uint8*> (sample), sizeof (sample) - 1);
    fuzz::deleteEnvironmentAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    constexpr size_t headerSize = 9;
    if (size < headerSize)
        return 0;

    auto& env = fuzz::environment();
    const fuzz::InputScope scope;

    const int firstSize = data[0] & 3;
    const int secondSize = (juce::int8) data[1];
    const auto datumValue = (juce::uint16) (data[2] << 8 | data[3]);
    const int minValue = data[4] << 8 | data[5];
    const int maxValue = data[6] << 8 | data[7];
    const auto pedalValue = data[8];

    const auto* text = data + headerSize;
    const auto textSize = size - headerSize;
    const auto* zero = static_cast<const juce::uint8*> (std::memchr (text, 0, textSize));
    const auto first = textOf (text, zero != nullptr ? (size_t) (zero - text) : textSize);
    const auto second = zero != nullptr ? textOf (zero + 1, textSize - (size_t) (zero - text) - 1) : juce::String ("41 10");

    CSysExHolder holder;
    const bool sizeSet = holder.setDatumSize (firstSize == 3 ? (int) data[0] : firstSize);
    FUZZ_CHECK (sizeSet == (firstSize != 3), "an empty sequence refused a datum size of 0, 1 or 2, or took another");

    trySequence (holder, first, datumValue);
    trySequence (holder, second, datumValue);

    // A change of datum size parses the sequence again, or changes nothing.
    {
        const Snapshot before (holder);
        if (holder.setDatumSize (secondSize))
        {
            FUZZ_CHECK (holder.datumSize == secondSize, "the datum size taken is not the one given");
            checkHolder (holder, datumValue);
        }
        else
        {
            FUZZ_CHECK (Snapshot (holder) == before, "a refused datum size changed the holder");
        }
    }

    // The two actions, sending to a target of the document.
    SwamSysExFixed fixed;
    fixed.targetName = "Synth";
    if (fixed.holder.setSequence (first))
    {
        fixed.perform (fixed.stage);
        fixed.perform ((juce::uint8) (1 - fixed.stage));
    }

    SwamSysExContinuos pedal;
    pedal.targetName = "Synth";
    pedal.setDatumSize (secondSize);
    pedal.holder.setSequence (first);
    pedal.setMinValue (minValue);
    pedal.setMaxValue (maxValue);

    if (pedal.holder.datumSize == 1 || pedal.holder.datumSize == 2)
    {
        const int limit = SwamSysExContinuos::getDatumLimit (pedal.holder.datumSize);
        FUZZ_CHECK (pedal.minValue < pedal.maxValue && pedal.maxValue <= limit, "a pedal range the datum cannot carry",
                     juce::String (pedal.minValue) + ".." + juce::String (pedal.maxValue));
    }

    for (auto value : { pedalValue, (juce::uint8) 0, (juce::uint8) 127 })
        pedal.perform (value);

    auto copied = std::unique_ptr<SwAction> (pedal.clone());
    copied->perform (pedalValue);

    fuzz::checkSentMessages (env);
    return 0;
}
