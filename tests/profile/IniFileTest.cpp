// Reading, writing, listing and deleting settings through TIniFile.

#include "Support.h"

#include <memory>

namespace {

class IniFileTest : public ScratchFolder {
protected:
    // The base SetUp runs first because it sets dir, and the file path is built from dir.
    void SetUp() override {
        ScratchFolder::SetUp();
        file = dir / "VNDL.INI";
        ini = std::make_unique<TIniFile>(NameOf(file));
    }
    void TearDown() override {
        // The object is released before the base TearDown deletes the scratch folder, so it is
        // destroyed while its file still exists.
        ini.reset();
        ScratchFolder::TearDown();
    }

    fs::path file;
    // Held through a unique_ptr so a test can drop the object partway through, as
    // ValuesOutliveTheObject does. The reset in TearDown then does nothing.
    std::unique_ptr<TIniFile> ini;
};

// ---- values ----

struct ValueCase {
    // Label of the case, used as the test name and in failure output.
    const char* name;
    // Bytes passed to WriteString. They match read except where the value is too long and gets
    // cut.
    std::string stored;
    std::string read;
};
// Prints only the label, so gtest shows the case name in failure messages.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredValue : public IniFileTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(StoredValue, ReadsBackAsWritten) {
    const ValueCase& c = GetParam();
    // fromCp850 takes the bytes as they are, and bytes() gives them back, so the test compares raw
    // bytes and not decoded text.
    ini->WriteString("General", "COMPORT", ShortString::fromCp850(c.stored));
    EXPECT_EQ(ini->ReadString("General", "COMPORT", "default").bytes(), c.read);
}

// Of255CharactersLosesTheLast shows where the cut falls: 254 'v' plus 'Z' is 255 bytes and reads
// back as the 254 'v', so 254 bytes are kept. EmptyIsNotTheDefault shows that a stored empty value
// is returned instead of "default".
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValue,
    ::testing::Values(ValueCase{"Plain", "COM3", "COM3"}, ValueCase{"EmptyIsNotTheDefault", "", ""},
                      ValueCase{"Blanks", "  a b  ", "  a b  "},
                      ValueCase{"Cp850BytesUnchanged",
                                "Pr\x81"
                                "fung \x84\x94\xe1",
                                "Pr\x81"
                                "fung \x84\x94\xe1"},
                      ValueCase{"Of254Characters", std::string(254, 'v'), std::string(254, 'v')},
                      ValueCase{"Of255CharactersLosesTheLast", std::string(254, 'v') + "Z",
                                std::string(254, 'v')},
                      ValueCase{"PathWithBackslash", "D:\\Backup\\Palm", "D:\\Backup\\Palm"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingCase {
    const char* name;
    const char* section;
    const char* key;
};
void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingValue : public IniFileTest, public ::testing::WithParamInterface<MissingCase> {};

// Names are compared exactly: a look-alike section or key is a different one.
TEST_P(MissingValue, GivesTheDefault) {
    // One real value is stored first, so each case misses it by its name alone and not because the
    // file or section is empty.
    ini->WriteString("General", "COMPORT", "COM2");
    const MissingCase& c = GetParam();
    // Each type is read with two opposite defaults. The result has to follow the default each
    // time, so it cannot have come from a stored value.
    EXPECT_EQ(ini->ReadString(c.section, c.key, "COM1").bytes(), "COM1");
    EXPECT_EQ(ini->ReadString(c.section, c.key, "").bytes(), "");
    EXPECT_TRUE(ini->ReadBool(c.section, c.key, true));
    EXPECT_FALSE(ini->ReadBool(c.section, c.key, false));
}

// The four look-alike cases show that lookup neither folds case nor trims blanks around section or
// key names.
INSTANTIATE_TEST_SUITE_P(Names, MissingValue,
                         ::testing::Values(MissingCase{"MissingSection", "BackUp", "COMPORT"},
                                           MissingCase{"MissingKey", "General", "COMSPEED"},
                                           MissingCase{"SectionInOtherCase", "general", "COMPORT"},
                                           MissingCase{"KeyInOtherCase", "General", "ComPort"},
                                           MissingCase{"SectionWithBlank", "General ", "COMPORT"},
                                           MissingCase{"KeyWithBlank", "General", " COMPORT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, DefaultIsCutLikeAStoredValue) {
    const std::string longDefault = std::string(254, 'd') + "Z";
    // The default goes through the same 254-byte limit as a stored value: 254 'd' plus 'Z' comes
    // back as the 254 'd'.
    EXPECT_EQ(ini->ReadString("General", "COMPORT", ShortString::fromCp850(longDefault)).bytes(),
              std::string(254, 'd'));
}

TEST_F(IniFileTest, SameKeyInTwoSectionsHoldsTwoValues) {
    ini->WriteBool("Kantil", "PauseAfterTransfer", false);
    ini->WriteBool("BackUp", "PauseAfterTransfer", true);
    EXPECT_FALSE(ini->ReadBool("Kantil", "PauseAfterTransfer", true));
    EXPECT_TRUE(ini->ReadBool("BackUp", "PauseAfterTransfer", false));
}

// Two writes to one key must leave one listed name, holding the second value.
TEST_F(IniFileTest, WritingAnExistingKeyReplacesItsValueAndKeepsOneKey) {
    ini->WriteString("BackUpProfile", "Daily", "/home/a");
    ini->WriteString("BackUpProfile", "Daily", "/home/b");
    TStringList list;
    ini->ReadSection("BackUpProfile", list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Daily"});
    EXPECT_EQ(ini->ReadString("BackUpProfile", "Daily", "").bytes(), "/home/b");
}

// ---- booleans ----

struct BoolCase {
    const char* name;
    // Raw text stored with WriteString, so ReadBool has to parse it itself.
    const char* stored;
    // Default passed to ReadBool. In cases expecting false it is true, so a false result shows the
    // text was parsed and not defaulted.
    bool def;
    bool read;
};
void PrintTo(const BoolCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredBool : public IniFileTest, public ::testing::WithParamInterface<BoolCase> {};

// A stored value counts as the integer it starts with; text without one counts as 0.
TEST_P(StoredBool, ReadsAsANonZeroInteger) {
    const BoolCase& c = GetParam();
    ini->WriteString("BackUp", "PauseAfterTransfer", c.stored);
    EXPECT_EQ(ini->ReadBool("BackUp", "PauseAfterTransfer", c.def), c.read);
}

// Under the rule above, "12abc" starts with 12 and is true, and "0x1" starts with 0 and is false.
// "true" has no leading integer and counts as 0. An overlong number still reads as true, and a
// leading blank is skipped.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredBool,
    ::testing::Values(BoolCase{"One", "1", false, true}, BoolCase{"Zero", "0", true, false},
                      BoolCase{"Two", "2", false, true}, BoolCase{"MinusOne", "-1", false, true},
                      BoolCase{"LeadingBlank", " 1", false, true},
                      BoolCase{"DigitsThenText", "12abc", false, true},
                      BoolCase{"HugeNumber", "99999999999999999999", false, true},
                      BoolCase{"Empty", "", true, false}, BoolCase{"Word", "true", true, false},
                      BoolCase{"Hex", "0x1", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class WrittenBool : public IniFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WrittenBool, IsStoredAsOneOrZero) {
    ini->WriteBool("Kantil", "EraseItems", GetParam());
    // WriteBool stores the text "1" or "0", checked here through ReadString.
    EXPECT_EQ(ini->ReadString("Kantil", "EraseItems", "").bytes(), GetParam() ? "1" : "0");
    // ReadBool gets the opposite value as its default, so a match proves the stored value was
    // read.
    EXPECT_EQ(ini->ReadBool("Kantil", "EraseItems", !GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, WrittenBool, ::testing::Bool());

// ---- sections ----

TEST_F(IniFileTest, SectionListsKeysInFirstWrittenOrderAfterTheListsEntries) {
    for (const char* name : {"Weekly", "Daily", "Archive"})
        ini->WriteString("BackUpProfile", name, "/backup");
    // Replacing Daily's value must not move it to the end of the list.
    ini->WriteString("BackUpProfile", "Daily", "/other"); // replacing keeps the place
    // A key in another section must not appear in the BackUpProfile listing.
    ini->WriteString("General", "COMPORT", "COM1");
    // The list is pre-filled because ReadSection appends to the list and does not clear it.
    TStringList list = ListOf({"kept"});
    ini->ReadSection("BackUpProfile", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"kept", "Weekly", "Daily", "Archive"}));
}

TEST_F(IniFileTest, SectionListsNamesByteForByte) {
    // A 255-byte name comes back whole in the list, unlike a 255-byte value, which loses its last
    // byte.
    const std::string longName = std::string(254, 'k') + "Z";
    for (const std::string& name : {std::string("Pr\x81"
                                                "fung"),
                                    longName, std::string(" a ")})
        ini->WriteString("BackUpProfile", ShortString::fromCp850(name), "x");
    TStringList list;
    ini->ReadSection("BackUpProfile", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Pr\x81"
                                                     "fung",
                                                     longName, " a "}));
}

TEST_F(IniFileTest, MissingOrEmptiedSectionAppendsNothing) {
    ini->WriteString("BackUpProfile", "Daily", "/backup");
    // Deleting the only key leaves a section with no keys. Like a missing section, it adds nothing
    // to the list.
    ini->DeleteKey("BackUpProfile", "Daily");
    TStringList list = ListOf({"a", "b"});
    ini->ReadSection("BackUpProfile", list);
    ini->ReadSection("Nowhere", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));
}

// ---- deleting ----

TEST_F(IniFileTest, DeletedKeyReadsAsDefaultAndIsNotListed) {
    for (const char* name : {"Weekly", "Daily", "Archive"})
        ini->WriteString("BackUpProfile", name, "/backup");
    // Deleting the middle key leaves the other two listed in their written order.
    ini->DeleteKey("BackUpProfile", "Daily");
    EXPECT_EQ(ini->ReadString("BackUpProfile", "Daily", "none").bytes(), "none");
    TStringList list;
    ini->ReadSection("BackUpProfile", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Weekly", "Archive"}));
}

TEST_F(IniFileTest, KeyWrittenAgainAfterDeletingIsListedLast) {
    for (const char* name : {"Weekly", "Daily", "Archive"})
        ini->WriteString("BackUpProfile", name, "/backup");
    // A key deleted and written again counts as new and is listed after the keys that stayed.
    ini->DeleteKey("BackUpProfile", "Weekly");
    ini->WriteString("BackUpProfile", "Weekly", "/new");
    TStringList list;
    ini->ReadSection("BackUpProfile", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Daily", "Archive", "Weekly"}));
}

TEST_F(IniFileTest, DeletingAMissingKeyChangesNothing) {
    ini->WriteString("BackUpProfile", "Daily", "/backup");
    const std::string before = FileBytes(file);
    // "daily" differs from the stored key only in case, so nothing is deleted. Neither call
    // throws.
    EXPECT_NO_THROW(ini->DeleteKey("BackUpProfile", "daily"));
    EXPECT_NO_THROW(ini->DeleteKey("Nowhere", "Daily"));
    // Equal file bytes show that neither missing-key delete changed the file's content.
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(ini->ReadString("BackUpProfile", "Daily", "").bytes(), "/backup");
}

// ---- several objects on one file ----

TEST_F(IniFileTest, EveryObjectSeesTheOthersWritesAtOnce) {
    // The second object is opened before the write, so any read through it must reach the file and
    // not an earlier copy.
    TIniFile other(NameOf(file));
    ini->WriteString("BackUpProfile", "Daily", "/backup");
    EXPECT_EQ(other.ReadString("BackUpProfile", "Daily", "").bytes(), "/backup");
    TStringList list;
    other.ReadSection("BackUpProfile", list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Daily"});

    // Checks the other direction too: a delete through the second object is seen by the first at
    // once.
    other.DeleteKey("BackUpProfile", "Daily");
    EXPECT_EQ(ini->ReadString("BackUpProfile", "Daily", "gone").bytes(), "gone");
}

TEST_F(IniFileTest, ValuesOutliveTheObject) {
    ini->WriteString("General", "COMSPEED", "115200");
    // Destroys the first object before the file is opened again, so the value must have reached
    // the file itself.
    ini.reset();
    TIniFile reopened(NameOf(file));
    EXPECT_EQ(reopened.ReadString("General", "COMSPEED", "").bytes(), "115200");
}

} // namespace
