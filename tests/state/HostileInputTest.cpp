/*
 * Feeds damaged and odd host states and preset files to the plug-in and checks the outcome from
 * outside. Small builders make the inputs: a seeded mutator, binary wrappers for text and for raw
 * bytes, a UTF-16 converter and helpers that splice bytes into a fixture. A typical test puts a
 * processor into a known state, records it as text or as a parameter snapshot, delivers the input
 * and compares. Refused input must leave the record unchanged; accepted input must give the
 * expected values or pass the range checks. Later tests also save what was accepted and load it
 * again.
 */
#include "StateTestSupport.h"
#include "state/EmbeddedResources.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "state/PresetLibrary.h"
#include "state/StoredXml.h"

#include <pthread.h>

#include <functional>
#include <string>

// Damaged, foreign and hostile states and presets, made by seeded mutation of the fixtures. Whatever they hold,
// they must crash nothing; what is refused must change nothing, and what is taken must leave a sound instance.
namespace
{
using namespace state_testing;

// The fixed seed gives the same mutations on each run, so a failing round can be repeated.
constexpr juce::int64 seed = 20261230;
constexpr int rounds = 1500;

// Builds the framework's binary form of an XML text: a four-byte marker, the length in bytes, the
// UTF-8 text and a zero byte. A text of 100 bytes makes a block of 109, and the length field says
// 100, leaving the zero out.
juce::MemoryBlock binaryAround (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    // The stream may have grown the block beyond what was written, and flushing cuts it back. The
    // block is returned while the stream still exists, so this cannot be left to the stream's
    // destructor.
    out.flush();
    return block;
}

// Damages a text by random edits. The generator runs on from one call to the next, so the text of
// a given round depends on the rounds before it, and a failing round has to be reached by
// replaying those.
class Mutator
{
public:
    explicit Mutator (int mostEdits)
        : maxEdits (mostEdits)
    {
    }

    // Makes between 1 and maxEdits edits, each on the result of the one before: with 4 there are
    // one to four, with 1 exactly one. maxEdits has to be at least 1.
    juce::String mutate (juce::String text)
    {
        const int edits = 1 + random.nextInt (maxEdits);

        for (int i = 0; i < edits; ++i)
            text = mutateOnce (text);

        return text;
    }

private:
    juce::String mutateOnce (const juce::String& text)
    {
        // An earlier edit can have cut the text down to nothing, and the generator needs a bound
        // above zero.
        const auto at = text.isEmpty() ? 0 : random.nextInt (text.length());
        const auto span = 1 + random.nextInt (12);
        // Pieces that random characters would hardly ever form: markup openers, an entity that
        // refers to itself, numbers that overflow or are not finite, and names the readers look
        // for.
        static const char* tokens[] = { "<",
                                        ">",
                                        "/>",
                                        "</",
                                        "\"",
                                        "&",
                                        "&#x",
                                        "&<e>;",
                                        "<!--",
                                        "<![CDATA[",
                                        "<!DOCTYPE x [<!ENTITY e \"<a>&e;</a>\">]>",
                                        "nan",
                                        "inf",
                                        "1e999",
                                        "-1",
                                        "0x10",
                                        "99999999999.",
                                        "-1.",
                                        "PARAM",
                                        "id=\"Bypass\"",
                                        "value=\"\"",
                                        "<LEARN_PROFILE/>",
                                        "STATE_A",
                                        "\0",
                                        "\xff\xfe" };

        // The seven edits are equally likely; the default branch is the seventh.
        switch (random.nextInt (7))
        {
            case 0:
                return text.substring (0, at) + text.substring (at + span);
            case 1:
                return text.substring (0, at) + tokens[random.nextInt ((int) std::size (tokens))] + text.substring (at);
            case 2:
                // The span itself stays and 0 to 199 copies of it go in front, which gives
                // repeated attributes, repeated elements and long runs. A span of 12 adds at most
                // 2388 characters.
                return text.substring (0, at)
                       + juce::String::repeatedString (text.substring (at, at + span), random.nextInt (200))
                       + text.substring (at);
            case 3:
                return text.substring (0, at);
            case 4:
                // The replacement is a character from 1 to 127, which leaves out NUL; NUL bytes
                // have cases of their own in the tests below.
                return text.substring (0, at)
                       + juce::String::charToString ((juce::juce_wchar) (1 + random.nextInt (0x7f)))
                       + text.substring (at + 1);
            case 5:
                // Opens at least 70 elements without closing them, which is past the depth of 64
                // above which the host state test demands a refusal.
                return text.substring (0, at) + juce::String::repeatedString ("<e>", 70 + random.nextInt (10000))
                       + text.substring (at);
            default:
                // Hits every "0.0", also at the end of a longer number: "-30.0" becomes "-3-0.0e5"
                // or "-31.0e38". One draw decides for the whole text.
                return text.replace ("0.0", random.nextBool() ? "-0.0e5" : "1.0e38");
        }
    }

    const int maxEdits;
    juce::Random random { seed };
};

// What an instance shows of itself, to tell whether a restore changed it.
juce::String observable (MURLAPAudioProcessor& processor)
{
    // The parts are joined into one string, so a single comparison covers them and a failure
    // prints both sides.
    juce::String text;

    for (const auto& [id, value] : snapshot (processor))
        text << id << "=" << value << ";";

    // A slot can change without the live parameters moving, hence its path, flags, raw state and
    // thirteen baseline values are recorded as well.
    for (int slot = 0; slot < 2; ++slot)
    {
        juce::MemoryBlock block;
        text << processor.getSlotPresetPath (slot) << (int) processor.isSlotDirty (slot)
             << (int) processor.slotHasBaseline (slot) << (int) processor.getSlotState (slot, block)
             << block.toBase64Encoding();

        for (int i = 0; i < 13; ++i)
            text << "," << processor.getSlotBaselineValue (slot, i);
    }

    const auto& settings = processor.getMixingDebleedSettings();
    text << (int) processor.isSlotAActive() << (int) processor.areShortcutsEnabled() << (int) settings.isEnabled();

    for (int i = 0; i < 11; ++i)
        text << "," << settings.getNewEngineValue (i);

    return text;
}

// Checks limits instead of particular values, as the result of a mutated input is not known
// beforehand. Both slots must hold a state, so callers restore the fixture or prepare the
// processor first.
void expectSound (MURLAPAudioProcessor& processor, const juce::String& context)
{
    for (auto* p : processor.getParameters())
    {
        const auto value = p->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << context;
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (processor.getSlotState (slot, block)) << context;
        EXPECT_TRUE (processor.getSlotPresetPath (slot).isNotEmpty()) << context;

        for (int i = 0; i < 13; ++i)
        {
            const auto b = processor.getSlotBaselineValue (slot, i);
            // A NaN fails here too, since both comparisons with it are false.
            EXPECT_TRUE (b >= 0.0f && b <= 1.0f) << context;
        }
    }

    const auto& settings = processor.getMixingDebleedSettings();
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_TRUE (settings.getModeCutoffHz (mode) >= 250.0f && settings.getModeCutoffHz (mode) <= 6000.0f)
            << context;
}

// Names the two roots a host state may have, in any letter case. The mutation test uses it to tell
// which documents must be refused.
bool isHostStateRoot (const juce::String& tag)
{
    return tag.equalsIgnoreCase ("MURLStateV3_RESET") || tag.equalsIgnoreCase ("ZUDStateV3_RESET");
}

// The framework's own verdict on a text, taken on a thread with a stack large enough for any nesting the
// mutations make, so that the test can tell which documents must be refused.
struct FrameworkReading
{
    bool parsed = false;
    juce::String rootTag;
    // The root counts as level 1, so <a><b/></a> has depth 2.
    int depth = 0;
};

FrameworkReading readWithLargeStack (const juce::String& text)
{
    // The job lives in this function's frame and refers to the caller's text. That holds because
    // the function joins the thread before it returns, so neither can go away while the thread
    // runs.
    struct Job
    {
        const juce::String& text;
        FrameworkReading reading;
    } job { text, {} };

    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create takes; the job comes in through the void pointer.
    const auto run = [] (void* context) -> void*
    {
        auto& j = *static_cast<Job*> (context);

        // The document is destroyed at the end of this block, still on the large stack, because
        // destroying nested elements recurses as parsing them does.
        if (auto xml = juce::parseXML (j.text))
        {
            j.reading.parsed = true;
            j.reading.rootTag = xml->getTagName();

            // Walks the tree with a list of pending elements instead of recursion, so nesting
            // costs heap memory and not stack.
            std::vector<std::pair<const juce::XmlElement*, int>> pending { { xml.get(), 1 } };
            while (!pending.empty())
            {
                auto [element, depth] = pending.back();
                pending.pop_back();
                j.reading.depth = std::max (j.reading.depth, depth);
                for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
                    pending.emplace_back (child, depth + 1);
            }
        }

        return nullptr;
    };

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, std::size_t { 512 } * 1024 * 1024);
    pthread_t thread {};
    EXPECT_EQ (pthread_create (&thread, &attributes, run, &job), 0);
    // After the join the thread has finished, so its result can be read without a lock.
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
    return job.reading;
}

// Inputs that crashed, froze or overran a reader: each must be refused, end, and change nothing.
using namespace std::string_literals;

// Same layout as binaryAround, for bytes that need not be valid text. The length is the string's
// size, so a NUL inside is written and counted instead of ending the text.
juce::MemoryBlock binaryAroundBytes (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return block;
}

std::string toBytes (const juce::String& text) { return text.toStdString(); }

// UTF-8 bytes as UTF-16 code units in the byte order given, without a byte-order mark. The bytes need not be
// well-formed: each sequence is taken as its lead byte says, so that a surrogate written in UTF-8 stays one.
std::string utf16Of (const std::string& utf8, bool bigEndian)
{
    std::string units;
    // Appends one 16-bit unit: 0x0041 becomes 41 00 in little-endian order and 00 41 in
    // big-endian.
    const auto put = [&] (unsigned unit)
    {
        const auto high = (char) (unit >> 8), low = (char) (unit & 0xff);
        units += bigEndian ? high : low;
        units += bigEndian ? low : high;
    };

    for (size_t at = 0; at < utf8.size();)
    {
        const auto lead = (unsigned char) utf8[at];
        const auto length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits: 0x1f, 0x0f and 0x07 for lengths 2, 3 and 4.
        // The bytes ed a0 80 give 0xd, then 0x360, then 0xd800, a lone surrogate. The bytes after
        // the lead are read by its count, so the input must not end inside a sequence.
        unsigned codePoint = length == 1 ? lead : lead & (0x7f >> length);

        for (int i = 1; i < length; ++i)
            codePoint = (codePoint << 6) | ((unsigned char) utf8[at + (size_t) i] & 0x3f);

        // Code points above 0xffff need two units. The bytes f0 9f a5 81 are 0x1f941; less 0x10000
        // that is 0xf941, whose upper bits give 0xd83e and whose lower ten bits give 0xdd41.
        if (codePoint >= 0x10000)
        {
            put (0xd800 + ((codePoint - 0x10000) >> 10));
            put (0xdc00 + ((codePoint - 0x10000) & 0x3ff));
        }
        else
            put (codePoint);

        at += (size_t) length;
    }

    return units;
}

// An input the fuzzers found, kept byte for byte as they wrote it.
std::string foundBytes (const char* name)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (juce::File (MURL_TEST_FIXTURES).getChildFile ("found").getChildFile (name).loadFileAsData (block));
    // An empty block may have no data pointer, so it becomes an empty string without touching the
    // pointer. A missing file has already failed the expectation above by then.
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// The fixture's text with a piece of bytes put in place of the first occurrence of a marker.
std::string fixtureWith (const juce::String& fixture, const char* marker, const std::string& replacement)
{
    // Works on bytes, because the pieces put in may not be valid UTF-8 and might not survive a
    // framework string. A missing marker is first reported by name; replace then throws
    // std::out_of_range, so no case runs on an unedited fixture.
    auto text = toBytes (fixture);
    const auto at = text.find (marker);
    EXPECT_NE (at, std::string::npos) << marker;
    return text.replace (at, std::strlen (marker), replacement);
}

// The cases run one after another on the same processor without a new restore. As each must change
// nothing, the record taken once before the loop holds for all of them.
TEST (HostileInput, DamagedHostStatesAreRefusedAndChangeNothing)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    const auto fixture = fixtureText ("host-state.xml");

    // Both slot blocks rebuilt around a damaged parameter text, so that the damage sits below the outer document.
    const auto bothSlotsHold = [&] (const std::string& damage)
    {
        auto xml = juce::parseXML (fixture);
        // Both slots get the damage, as a state with one readable slot is still taken and fills
        // the other from it.
        for (const auto* tag : { "STATE_A", "STATE_B" })
        {
            auto* slot = xml->getChildByName (tag);
            juce::MemoryBlock block;
            EXPECT_TRUE (block.fromBase64Encoding (slot->getAllSubText()));
            // The text lies between an 8-byte header and a closing zero byte, hence the 8 and the
            // 9: a block of 570 bytes holds 561 bytes of text.
            auto text = std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
            text.insert (text.find ("<PARAM"), damage);
            // The old text has to go first, since getAllSubText joins the text pieces of an
            // element and the new block would end up behind the old one.
            slot->deleteAllTextElements();
            slot->addTextElement (binaryAroundBytes (text).toBase64Encoding());
        }
        return toBytes (xml->toString());
    };

    // The case with a NUL behind the document also changes the preset path. A reader that stopped
    // at the NUL and took the part before it would therefore show a different path instead of
    // looking as if it had refused.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        { "a processing instruction inside an element", "<a><?p?>b</a>" },
        { "a processing instruction inside the state", fixtureWith (fixture, "<STATE_A>", "<?p?>x<STATE_A>") },
        { "a processing instruction inside both slots", bothSlotsHold ("<?p?>x") },
        { "a lead byte without its continuation bytes", "<M><S></\xe5T>" },
        { "a lead byte at the very end", fixtureWith (fixture, "</MURLStateV3_RESET>", "</MURLStateV3_RESET>\xe5") },
        { "a preset path that is not UTF-8", fixtureWith (fixture, "User/Kick Mine", "User/\xef\x63\xaf\x6f") },
        { "an overlong slash", fixtureWith (fixture, "User/Kick Mine", "User\xc0\xafKick") },
        { "a surrogate", fixtureWith (fixture, "User/Kick Mine", "User/\xed\xa0\x80") },
        { "a code point above U+10FFFF", fixtureWith (fixture, "User/Kick Mine", "User/\xf4\x90\x80\x80") },
        { "a NUL after a whole document", fixtureWith (fixture, "User/Kick Mine", "User/Kick Other") + '\0' + "x" },
        { "both slots not UTF-8", bothSlotsHold ("\xc9\xea") },
    };

    restore (processor, wrapXml (fixture));
    const auto before = observable (processor);

    for (const auto& c : cases)
    {
        const auto blob = binaryAroundBytes (c.text);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (observable (processor), before) << c.what;
    }

    // The stored bytes are passed on as they are, without the wrapper the cases above get.
    const auto found = foundBytes ("host-state-freeze");
    processor.setStateInformation (found.data(), (int) found.size());
    EXPECT_EQ (observable (processor), before) << "the freeze the fuzzer found";

    // The fixture itself, with its terminator counted into the length as some writers do, still restores.
    setReal (processor, "Threshold", -3.0f);
    // The length field counts one NUL here and the wrapper adds a second zero behind it. Threshold
    // was moved to -3 just above, so matching the record again shows that the fixture's -24 came
    // back, and not merely that nothing happened.
    const auto blob = binaryAroundBytes (toBytes (fixture) + '\0');
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (observable (processor), before);
}

// One file in the user folder is rewritten for each case and loaded as User/Damaged.
// Factory/Default is loaded before it, so a case cannot inherit values from the one before.
TEST (HostileInput, DamagedPresetFilesAreRefusedAndChangeNothing)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto fixture = fixtureText ("user-preset.kor");
    const auto file = library.getUserFolder().getChildFile ("Damaged.kor");

    // Besides damaged UTF-8 these cases hold UTF-16 behind a byte-order mark, which a preset file
    // may use. The converter builds it from bytes, so that a lone surrogate reaches the reader as
    // one.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "a processing instruction inside an element", "<a><?p?>b</a>" },
        { "a processing instruction inside the preset", fixtureWith (fixture, "<PARAM", "<?p?>x<PARAM") },
        { "a processing instruction inside the root's tag",
          fixtureWith (fixture, "<MURLParams>", "<MURLParams <?p?>>") },
        { "a lead byte without its continuation bytes", "<M><S></\xe5T>" },
        { "a cut-off sequence in a value", fixtureWith (fixture, "value=\"1.5\"", "value=\"1.5\xc9\"") },
        { "an overlong form in an identifier", fixtureWith (fixture, "id=\"In\"", "id=\"\xc1\x89n\"") },
        { "a surrogate", fixtureWith (fixture, "<PARAM", "<!-- \xed\xb0\x80 --><PARAM") },
        { "a NUL after a whole preset", toBytes (fixture) + '\0' + "x" },
        { "UTF-16 with a surrogate left unpaired",
          "\xff\xfe"s + utf16Of (fixtureWith (fixture, "<PARAM", "<!-- \xed\xa0\x80 --><PARAM"), false) },
        { "UTF-16 with an odd byte left over", "\xff\xfe"s + utf16Of (toBytes (fixture), false) + "x" },
        { "UTF-16 with a NUL inside", "\xfe\xff"s + utf16Of (toBytes (fixture) + '\0' + "x", true) },
        { "the freeze the fuzzer found", foundBytes ("preset-freeze.kor") },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (library.loadPresetFile (library.resolvePresetFile ("Factory/Default")));
        const auto before = snapshot (processor);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE (library.loadPresetFile (library.resolvePresetFile ("User/Damaged"))) << c.what;
        EXPECT_EQ (snapshot (processor), before) << c.what;
    }

    // What other programs make of a preset loads as the preset itself: "Unicode" text as editors save it, a
    // terminator counted into the text, a style sheet named before the root element.
    const struct
    {
        // Several of these lie close to a refused case: NULs that end the file are taken where a
        // NUL with text behind it is not, and a paired surrogate is taken where a lone one is not.
        const char* what;
        std::string bytes;
    } taken[] = {
        { "a UTF-8 byte-order mark", "\xef\xbb\xbf" + toBytes (fixture) },
        { "UTF-16, little-endian, with its byte-order mark", "\xff\xfe"s + utf16Of (toBytes (fixture), false) },
        { "UTF-16, big-endian, with its byte-order mark", "\xfe\xff"s + utf16Of (toBytes (fixture), true) },
        { "UTF-16 with a character outside the first plane",
          "\xff\xfe"s + utf16Of (fixtureWith (fixture, "<PARAM", "<!-- \xf0\x9f\xa5\x81 --><PARAM"), false) },
        { "NULs after the preset", toBytes (fixture) + std::string (3, '\0') },
        { "UTF-16 with a NUL after the preset", "\xff\xfe"s + utf16Of (toBytes (fixture) + '\0', false) },
        { "a style sheet before the root element",
          fixtureWith (fixture, "<MURLParams>", "<?xml-stylesheet type=\"text/xsl\" href=\"k.xsl\"?>\n<MURLParams>") },
        { "processing instructions and comments before the root element, and no declaration",
          fixtureWith (fixture, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- c --><?p?> <?q x?>") },
    };

    for (const auto& c : taken)
    {
        // Loading the default preset first makes the values below proof of the file's content: Out
        // is 0 there and -2.25 in the fixture.
        ASSERT_TRUE (library.loadPresetFile (library.resolvePresetFile ("Factory/Default")));
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE (library.loadPresetFile (library.resolvePresetFile ("User/Damaged"))) << c.what;
        EXPECT_FLOAT_EQ (realValue (processor, "In"), 1.5f) << c.what;
        EXPECT_FLOAT_EQ (realValue (processor, "Out"), -2.25f) << c.what;
    }
}

// A damaged manifest is read as having no lines the synchronisation can use: the shipped presets are written
// again and the manifest rewritten, and the user's presets and everything beside the presets root stay as they are.
TEST (HostileInput, DamagedManifestsTouchNothingButTheShippedPresets)
{
    using namespace korvel::state;
    // The manifest expected after each case: the shipped paths in the order of their list, one to
    // a line.
    juce::String shippedManifest;
    for (const auto& preset : getShippedPresets())
        shippedManifest << preset.relativePath << "\n";

    // A thousand lines each 500 folders deep, just short of the longest line read, and one line a megabyte long:
    // either froze the plug-in as it loaded, the walk up the folders costing far more than the line's length.
    std::string deepLine = "Factory/", longLine = "Factory/", deepLines;
    // A line comes to 8 + 500 x 2 + 5 = 1013 characters before its newline, so a thousand of them
    // make about one million bytes.
    for (int i = 0; i < 500; ++i)
        deepLine += "a/";
    for (int i = 0; i < 500000; ++i)
        longLine += "a/";
    for (int i = 0; i < 1000; ++i)
        deepLines += deepLine + "x.kor\n";
    longLine += "x.kor\n";

    // Two cases hold the retired preset's name and still must not remove it. A line with a NUL has
    // to be dropped whole instead of being read up to the NUL, and the last manifest, of some
    // three million bytes, is not used although its final line is well formed.
    const struct
    {
        const char* what;
        std::string bytes;
        bool retires = false; // the case holds a usable line naming the retired preset
    } cases[] = {
        { "lines deep in folders", deepLines },
        { "a line longer than any shipped path", longLine },
        { "endless recursion in the parent test", "\xe4\x2f\x72" },
        { "a negative size in the path split", "\xef\x63\xaf\x6f" },
        { "an over-read when trimming", "\xc9\xea" },
        { "an endless slash loop", "Fact\xc6//\x01"s + std::string (3, '\0') + "\n.\n" },
        { "an overlong slash", "Factory\xc0\xaf\x44"
                               "efault.kor\n" },
        { "a NUL in a line", "Factory/Retired.kor"s + '\0' + "x\n" },
        { "damage beside a usable line", "User/\xe4\nFactory/Retired.kor\r\n\xed\xa0\x80/x.kor\r", true },
        { "the recursion the fuzzer found", foundBytes ("manifest-recursion") },
        { "a manifest far larger than any, of deep lines and a usable one",
          deepLines + deepLines + deepLines + "Factory/Retired.kor\n" },
    };

    for (const auto& c : cases)
    {
        // Each case gets application data of its own, so files left by one cannot influence the
        // next.
        TemporaryAppData appData;
        {
            // Created and destroyed at once: constructing an instance installs the shipped presets
            // and writes the manifest, which the case then replaces.
            MURLAPAudioProcessor first;
        }

        const auto root = appData.presetsRoot();
        const auto mine = appData.userFolder().getChildFile ("Mine.kor");
        const auto outside = appData.base().getChildFile ("Beside.kor");
        const auto retired = root.getChildFile ("Factory/Retired.kor");
        const auto factoryDefault = root.getChildFile ("Factory/Default.kor");
        // Four files get known content. The user's preset and the one beside the presets root must
        // survive, the shipped preset's "edited" must be overwritten, and the retired one goes or
        // stays as the case says.
        ASSERT_TRUE (mine.replaceWithText ("mine") && outside.replaceWithText ("beside"));
        ASSERT_TRUE (retired.replaceWithText ("retired") && factoryDefault.replaceWithText ("edited"));
        const auto manifest = root.getChildFile (shippedManifestName);
        ASSERT_TRUE (manifest.replaceWithData (c.bytes.data(), c.bytes.size()));

        {
            // The second instance meets the damaged manifest as it is constructed, and it is gone
            // again before the files are checked.
            MURLAPAudioProcessor second;
        }

        const auto shipped = findResource (resourceNameForFile ("Default.kor"));
        EXPECT_EQ (factoryDefault.loadFileAsString(), juce::String::fromUTF8 (shipped.data, shipped.size)) << c.what;
        EXPECT_EQ (manifest.loadFileAsString(), shippedManifest) << c.what;
        // A damaged manifest is replaced on the spot and must not raise the flag for a failed
        // update.
        EXPECT_FALSE (factoryPresetsUpdateFailed().load()) << c.what;
        EXPECT_EQ (mine.loadFileAsString(), "mine") << c.what;
        EXPECT_EQ (outside.loadFileAsString(), "beside") << c.what;

        // Only a line that survives the check may remove a retired preset.
        EXPECT_EQ (retired.existsAsFile(), !c.retires) << c.what;
    }
}

TEST (HostileInput, MutatedHostStatesCrashNothingAndRefusalsChangeNothing)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    const auto fixture = fixtureText ("host-state.xml");

    // The slot blocks are mutated inside too, so that damage reaches the readers below the outer document.
    auto fixtureXml = juce::parseXML (fixture);
    juce::MemoryBlock slotA;
    ASSERT_TRUE (slotA.fromBase64Encoding (fixtureXml->getChildByName ("STATE_A")->getAllSubText()));
    const auto slotText
        = juce::String::fromUTF8 (static_cast<const char*> (slotA.getData()) + 8, (int) slotA.getSize() - 9);

    Mutator mutator (4);
    int refused = 0, taken = 0;

    for (int round = 0; round < rounds; ++round)
    {
        // Puts the fixture back before each round, so that a round starts from the same state
        // whatever the one before it changed.
        restore (processor, wrapXml (fixture));
        const auto before = observable (processor);

        juce::String text = fixture;

        // Even rounds damage the outer document. Odd rounds damage slot A's text and wrap it
        // again, so the outer document and slot B stay intact, the framework still reads a host
        // state, and the round is judged by expectSound.
        if (round % 2 == 0)
            text = mutator.mutate (fixture);
        else
            text = fixture.replace (fixtureXml->getChildByName ("STATE_A")->getAllSubText(),
                                    binaryAround (mutator.mutate (slotText)).toBase64Encoding());

        const auto blob = binaryAround (text);
        const auto context = "round " + juce::String (round);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        // A document nested deeper than any of ours, or one the framework cannot read as a host state, must be
        // refused without a trace.
        const auto reading = readWithLargeStack (text);

        // A refusal is demanded where one of these three grounds applies. A document that passes
        // them may still be refused for another reason; the processor then keeps the fixture's
        // state, which meets expectSound as well, so both outcomes are covered there.
        if (!reading.parsed || reading.depth > 64 || !isHostStateRoot (reading.rootTag))
        {
            EXPECT_EQ (observable (processor), before) << context;
            ++refused;
        }
        else
        {
            expectSound (processor, context);
            ++taken;
        }
    }

    // The run must reach both outcomes to show anything.
    EXPECT_GT (refused, rounds / 10);
    // With 1500 rounds, more than 150 must fall on each side.
    EXPECT_GT (taken, rounds / 10);

    // Random blobs of any size, including none at all.
    juce::Random random (seed);
    // Recorded anew, as the last round may have changed the state; what counts is that the noise
    // does not change it further.
    const auto before = observable (processor);
    for (int round = 0; round < 300; ++round)
    {
        // Sizes run from 0 to 63 bytes, so some blocks are shorter than the 8-byte header and
        // others have room for one.
        juce::MemoryBlock noise ((size_t) random.nextInt (64));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        processor.setStateInformation (noise.getData(), (int) noise.getSize());
    }
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (observable (processor), before);
}

TEST (HostileInput, MutatedPresetFilesCrashNothingAndRefusalsChangeNothing)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512); // both slots hold a state, as in a host
    auto& library = processor.getPresetLibrary();
    const auto fixture = juce::File (MURL_TEST_FIXTURES).getChildFile ("user-preset.kor").loadFileAsString();
    const auto file = library.getUserFolder().getChildFile ("Mutated.kor");

    // Exactly one edit per round, as nextInt (1) gives 0.
    Mutator mutator (1);
    int refused = 0, taken = 0;

    for (int round = 0; round < rounds; ++round)
    {
        // The default preset is loaded before each round, so the snapshot is both the state a
        // refusal must leave and a known start for a file that is taken.
        ASSERT_TRUE (library.loadPresetFile (library.resolvePresetFile ("Factory/Default")));
        const auto before = snapshot (processor);
        ASSERT_TRUE (file.replaceWithText (mutator.mutate (fixture)));

        // A mutated file may be taken or refused, and the library's own answer decides which check
        // applies: sound values after a yes, an unchanged snapshot after a no.
        if (library.loadPresetFile (file.getFullPathName()))
        {
            expectSound (processor, "round " + juce::String (round));
            ++taken;
        }
        else
        {
            EXPECT_EQ (snapshot (processor), before) << "round " << round;
            ++refused;
        }
    }

    EXPECT_GT (refused, rounds / 10);
    EXPECT_GT (taken, rounds / 10);
}
// Whatever a reader takes, the plug-in can write and read back: a preset saved after it loads again, and so does the
// state the host saves, with the same values. The reader takes an element as the check takes it.
TEST (HostileInput, WhateverIsTakenIsSavedAndReadBackWithTheSameValues)
{
    TemporaryAppData appData;
    // The reader is a second instance, so the values it shows must have come through the saved
    // state.
    MURLAPAudioProcessor processor, reader;
    auto& library = processor.getPresetLibrary();
    const auto file = library.getUserFolder().getChildFile ("Taken.kor");

    // Where an attribute occurs twice in an element, the first counts: -12 over "loud", and
    // Threshold over Nothing. The attribute that begins with base64: has to be passed over in
    // favour of the plain value, -16.
    const struct
    {
        const char* what;
        juce::String text;
        float threshold;
    } cases[] = {
        { "a tag in lower case", fixtureText ("lower-case-param.kor"), -36.0f },
        { "a tag in lower case, alone", "<MURLParams><param id=\"Threshold\" value=\"-60\"/></MURLParams>", -60.0f },
        { "a tag in mixed case, twice",
          "<MURLParams><Param id=\"Threshold\" value=\"-50\"/><pARAM id=\"Threshold\" value=\"-50.0\"/></MURLParams>",
          -50.0f },
        { "a value given twice", "<MURLParams><PARAM id=\"Threshold\" value=\"-12\" value=\"loud\"/></MURLParams>",
          -12.0f },
        { "an id given twice", "<MURLParams><PARAM id=\"Threshold\" id=\"Nothing\" value=\"-14\"/></MURLParams>",
          -14.0f },
        { "a value the framework would read as binary",
          "<MURLParams><PARAM base64:value=\"LTYw\" id=\"Threshold\" value=\"-16\"/></MURLParams>", -16.0f },
        { "attributes of no meaning",
          "<MURLParams a=\"1\" a=\"2\"><PARAM id=\"Threshold\" value=\"-18\" note=\"x\"/></MURLParams>", -18.0f },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText (c.text)) << c.what;
        ASSERT_TRUE (library.loadPresetFile (file.getFullPathName())) << c.what;
        EXPECT_FLOAT_EQ (realValue (processor, "Threshold"), c.threshold) << c.what;
        const auto values = snapshot (processor);

        ASSERT_TRUE (library.saveUserPresetFile ("Again").succeeded()) << c.what;
        // No case expects -3, so the values compared below must come from the preset just saved.
        setReal (processor, "Threshold", -3.0f);
        EXPECT_TRUE (library.loadPresetFile (library.resolvePresetFile ("User/Again"))) << c.what;
        EXPECT_EQ (snapshot (processor), values) << c.what;

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // The marker tells a restore from a refusal: a refused state would leave "unread" in the
        // slot, even if the parameter values happened to match.
        reader.setSlotPresetPath (0, "unread");
        reader.setSlotPresetPath (1, "unread");
        restore (reader, saved);
        EXPECT_NE (reader.getSlotPresetPath (processor.isSlotAActive() ? 0 : 1), "unread") << c.what;
        EXPECT_EQ (snapshot (reader), values) << c.what;
    }

    // The same inside the host's own state: both slots hold a tag in lower case.
    auto xml = juce::parseXML (fixtureText ("host-state.xml"));
    for (const auto* tag : { "STATE_A", "STATE_B" })
    {
        auto* slot = xml->getChildByName (tag);
        juce::MemoryBlock block;
        ASSERT_TRUE (block.fromBase64Encoding (slot->getAllSubText()));
        auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
        const juce::String element ("<PARAM id=\"Threshold\" value=\"");
        const auto at = text.indexOf (element);
        ASSERT_GE (at, 0);
        // The first quote behind the value's start closes the value. What follows from that quote
        // on is kept, so value="-24.0" becomes value="-45.0" whatever the length of the old
        // number.
        const auto valueEnd = text.indexOfChar (at + element.length(), '"');
        text = text.substring (0, at) + "<param id=\"Threshold\" value=\"-45.0" + text.substring (valueEnd);
        slot->deleteAllTextElements();
        slot->addTextElement (binaryAround (text).toBase64Encoding());
    }

    restore (processor, wrapXml (xml->toString()));
    EXPECT_FLOAT_EQ (realValue (processor, "Threshold"), -45.0f);
    const auto values = snapshot (processor);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    reader.setSlotPresetPath (0, "unread");
    reader.setSlotPresetPath (1, "unread");
    restore (reader, saved);
    EXPECT_EQ (reader.getSlotPresetPath (0), "User/Kick Mine");
    EXPECT_EQ (snapshot (reader), values);
}

// Preset files and the host state's slots have one reader, and each still takes what it took before: a slot was read
// as a value tree holds it, without text and without learn profiles at any depth, a preset as its text stands.
TEST (HostileInput, PresetsAndSlotsAreReadAsTheyWereBefore)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto file = library.getUserFolder().getChildFile ("Read.kor");

    // The flags differ in three rows: text beside a parameter, text inside one and a learn profile
    // inside one. A slot is read without these, while a preset that holds them is refused.
    const struct
    {
        const char* what;
        const char* children;
        bool presetTaken, slotTaken;
    } cases[] = {
        { "parameters alone", "<PARAM id=\"Out\" value=\"-7\"/>", true, true },
        { "text beside them", "junk<PARAM id=\"Out\" value=\"-7\"/>", false, true },
        { "text inside one", "<PARAM id=\"Out\" value=\"-7\">junk</PARAM>", false, true },
        { "a learn profile inside one", "<PARAM id=\"Out\" value=\"-7\"><LEARN_PROFILE/></PARAM>", false, true },
        { "a learn profile beside them", "<LEARN_PROFILE><x/>t</LEARN_PROFILE><PARAM id=\"Out\" value=\"-7\"/>", true,
          true },
        { "another element inside one", "<PARAM id=\"Out\" value=\"-7\"><x/></PARAM>", false, false },
        { "a learn profile inside another element", "<x><LEARN_PROFILE/></x><PARAM id=\"Out\" value=\"-7\"/>", false,
          false },
        { "a learn profile in another letter case", "<learn_profile/><PARAM id=\"Out\" value=\"-7\"/>", false, false },
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String ("<MURLParams>") + c.children + "</MURLParams>";

        ASSERT_TRUE (library.loadPresetFile (library.resolvePresetFile ("Factory/Default")));
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_EQ (library.loadPresetFile (file.getFullPathName()), c.presetTaken) << c.what;
        // A refused preset leaves Out at the 0 of the default preset loaded before it.
        EXPECT_FLOAT_EQ (realValue (processor, "Out"), c.presetTaken ? -7.0f : 0.0f) << c.what;

        auto state = juce::parseXML (fixtureText ("host-state.xml"));
        // Both slots get the same text, since an intact one would stand in for a refused one and
        // hide the refusal.
        for (const auto* tag : { "STATE_A", "STATE_B" })
        {
            auto* slot = state->getChildByName (tag);
            slot->deleteAllTextElements();
            slot->addTextElement (binaryAround (text).toBase64Encoding());
        }

        // One marker is enough: if both slots are refused nothing changes and it stays, otherwise
        // the path stored in the state replaces it.
        processor.setSlotPresetPath (0, "unread");
        restore (processor, wrapXml (state->toString()));
        EXPECT_EQ (processor.getSlotPresetPath (0) != "unread", c.slotTaken) << c.what;

        if (c.slotTaken)
        {
            EXPECT_FLOAT_EQ (realValue (processor, "Out"), -7.0f) << c.what;
        }
    }
}

// What a parameter root carries beside its parameters is read by nothing and kept by nothing, so the next save holds
// only the parameters and loads again. Kept, a root attribute of a third of a megabyte of ">", which the writer
// escapes to four characters each, made a preset save of more than the readers take, reported as done.
TEST (HostileInput, WhatAParameterRootCarriesIsNotKeptSoTheNextSaveLoads)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor, reader;
    processor.prepareToPlay (48000.0, 512); // both slots hold a state, as in a host
    auto& library = processor.getPresetLibrary();
    const auto file = library.getUserFolder().getChildFile ("Carried.kor");
    const auto presetAt = [&] (const juce::String& id) { return library.resolvePresetFile (id); };

    // Written out again, the 330,000 characters of the first case would become 1,320,000. The
    // second case repeats an attribute of six characters 20,000 times, which makes 120,000.
    const struct
    {
        const char* what;
        juce::String attributes;
    } cases[] = {
        { "one attribute the writer would make four times longer",
          "note=\"" + juce::String::repeatedString (">", 330000) + "\"" },
        { "many attributes of one name", juce::String::repeatedString (" a=\"1\"", 20000) },
        { "as many names as a document may hold",
          []
          {
              juce::String names;
              for (int i = 0; i < korvel::state::maxStoredXmlNames - 4; ++i) // and MURLParams, PARAM, id, value
                  names << " n" << i << "=\"1\"";
              return names;
          }() },
    };

    for (const auto& c : cases)
    {
        const auto root = "<MURLParams " + c.attributes + ">";
        const auto preset = fixtureText ("user-preset.kor").replace ("<MURLParams>", root);
        // A preset above the size limit would be refused for its size, and the case would show
        // nothing about the attributes.
        ASSERT_LT (preset.getNumBytesAsUTF8(), (size_t) korvel::state::maxStoredFileBytes) << c.what;

        // The host's state: both slots hold the preset's parameters under that root.
        auto state = juce::parseXML (fixtureText ("host-state.xml"));
        for (const auto* tag : { "STATE_A", "STATE_B" })
        {
            auto* slot = state->getChildByName (tag);
            slot->deleteAllTextElements();
            slot->addTextElement (binaryAround (preset).toBase64Encoding());
        }

        // The same text goes in once as a preset file and once inside the host's state, and the
        // same checks follow both ways. The lambdas refer to locals of this iteration and are
        // called within it.
        const std::function<bool()> readers[] = {
            [&] { return file.replaceWithText (preset) && library.loadPresetFile (file.getFullPathName()); },
            [&]
            {
                // The host state stores "User/Kick Mine" for slot A, so finding that path instead
                // of the marker means the state was taken.
                processor.setSlotPresetPath (0, "unread");
                restore (processor, wrapXml (state->toString()));
                return processor.getSlotPresetPath (0) == "User/Kick Mine";
            },
        };

        for (const auto& read : readers)
        {
            ASSERT_TRUE (library.loadPresetFile (presetAt ("Factory/Default")));
            ASSERT_TRUE (read()) << c.what;
            EXPECT_FLOAT_EQ (realValue (processor, "Out"), -2.25f) << c.what;
            const auto values = snapshot (processor);
            // The live tree must not have picked up the root's attributes, since the next preset
            // would carry them on from there.
            EXPECT_EQ (processor.apvts.state.getNumProperties(), 0) << c.what;

            ASSERT_TRUE (library.saveUserPresetFile ("Again").succeeded()) << c.what;
            // Loading the new file catches a save that reports success but writes something the
            // reader refuses.
            ASSERT_TRUE (library.loadPresetFile (presetAt ("User/Again"))) << c.what;
            EXPECT_EQ (snapshot (processor), values) << c.what;

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            // Each slot is saved as a block of its own, so both are unpacked and their roots
            // checked too; a clean live tree says nothing about what a slot still holds.
            for (const auto* tag : { "STATE_A", "STATE_B" })
            {
                juce::MemoryBlock slot;
                ASSERT_TRUE (slot.fromBase64Encoding (unwrapXml (saved)->getChildByName (tag)->getAllSubText()));
                const auto slotXml = unwrapXml (slot);
                ASSERT_NE (slotXml, nullptr) << c.what << " " << tag;
                EXPECT_EQ (slotXml->getNumAttributes(), 0) << c.what << " " << tag;
            }
            restore (reader, saved);
            EXPECT_EQ (snapshot (reader), values) << c.what;
        }
    }
}

// Inputs far larger than ours, of elements repeated many times, are read to the right result, at a cost that grows
// with their size.
TEST (HostileInput, RepeatedElementsAreReadToTheRightResult)
{
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();

    const auto repeated = [] (const juce::String& element, int count)
    { return "<MURLParams>" + juce::String::repeatedString (element, count) + "</MURLParams>"; };

    // One pair is 59 characters long, so the slot text comes to about 3.5 million characters
    // before it is encoded.
    const auto slotText = repeated ("<PARAM id=\"Threshold\" value=\"-18.0\"/><LEARN_PROFILE a=\"1\"/>", 60000);
    auto xml = juce::parseXML (fixtureText ("host-state.xml"));
    for (const auto* tag : { "STATE_A", "STATE_B" })
    {
        auto* slot = xml->getChildByName (tag);
        slot->deleteAllTextElements();
        slot->addTextElement (binaryAround (slotText).toBase64Encoding());
    }

    restore (processor, wrapXml (xml->toString()));
    EXPECT_FLOAT_EQ (realValue (processor, "Threshold"), -18.0f);
    // The slot text does not name Hold, which has to come out at 50 and at neither of the
    // fixture's values, 120 and 37.7102.
    EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 50.0f);
    EXPECT_EQ (processor.getSlotPresetPath (0), "User/Kick Mine");

    const auto file = library.getUserFolder().getChildFile ("Repeated.kor");
    // Preset files have a size limit, so this one is smaller than the slot text: 15,000 pairs of
    // 45 characters make 675,000.
    ASSERT_TRUE (file.replaceWithText (repeated ("<PARAM id=\"Hold\" value=\"20\"/><LEARN_PROFILE/>", 15000)));
    ASSERT_TRUE (library.loadPresetFile (file.getFullPathName()));
    EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 20.0f);
    // The repeated elements share one id and have to end up as one parameter: the live tree holds
    // 14 children, not one for each element read.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), 14);
}
} // namespace
