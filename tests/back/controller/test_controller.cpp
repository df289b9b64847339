/*
 * Drives the controller as a front end would, with messages pushed in and queued answers pulled
 * out, and checks the answers, the reported errors and the state left in the model. The fixture
 * gives each test a small architecture, empty device data and a current folder of its own. A
 * typical test creates a model, pushes "initialize_controller", pulls the start-up messages away
 * and then pushes the message under test; without that first pull the answers would be mixed with
 * those of the start-up. CONTROLLER_TEST_ACCESS reaches the model where messages do not show
 * enough.
 */
#include "controller.h"

#include "ini_settings.h"
#include "model.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "architecture_file.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>

#include "model_world.h"
#include "range.h"
#include "worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The family behind the display name "Talvex 10", which the fixture's initialisation sends.
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

// Three pages of one group each (the page IO-IP is the I/O and IP page),
// and the page of hidden dropdown lists.
ARCHITECTURE_TEXT small_architecture()
{
    ARCHITECTURE_TEXT text;
    // The defaults matter to later tests: a new LOGIC_SHARE cell holds "10%" and a LOGIC_COUNT
    // cell "1". The field power is an output, and its cell reads as empty in the test of cell
    // edits in spite of the default "0".
    text.fields = "<FIELDS>\n"
                  "<CATEGORY NAME=\"main\"><F NAME=\"family\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
                  "<FIELD_VALUE NAME=\"Talvex 10\" DEFAULT=\"1\"/></F></CATEGORY>\n"
                  "<CATEGORY NAME=\"logic\"><F NAME=\"mode\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
                  "<FIELD_VALUE NAME=\"fast\" DEFAULT=\"1\"/><FIELD_VALUE NAME=\"slow\"/></F>"
                  "<F NAME=\"power\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/>"
                  "</F>"
                  "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F>"
                  "<F NAME=\"share\" DATA_TYPE=\"percent\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"10%\" DEFAULT=\"1\"/>"
                  "</F></CATEGORY>\n"
                  "<CATEGORY NAME=\"io\"><F NAME=\"standard\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
                  "<FIELD_VALUE NAME=\"LVDS\" DEFAULT=\"1\"/></F></CATEGORY>\n"
                  "</FIELDS>";
    // The logic group expands by rows and starts with two, so rows 0 and 1 can be edited and row 2
    // is out of range until a resize. The page Hidden has no group, which is why a model has four
    // worksheets but gets three descriptions.
    text.gui = "<GUI>\n"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"family_definition\">"
               "<FIELD CATEGORY=\"main\" NAME=\"family\" RANGE_NAME=\"MAIN_FAMILY\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Logic\"><GROUP NAME=\"logic_rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"2\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"LOGIC_MODE\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"share\" RANGE_NAME=\"LOGIC_SHARE\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"IO-IP\"><GROUP NAME=\"io\">"
               "<FIELD CATEGORY=\"io\" NAME=\"standard\" RANGE_NAME=\"IO_STANDARD\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Hidden\"/>\n"
               "</GUI>";
    return text;
}

QVariant message(const QStringList& elements)
{
    // The list stays a QStringList inside the variant; the controller accepts it because Qt can
    // convert it to a QVariantList. Pulled messages, in contrast, are QVariantLists already.
    return QVariant(elements);
}

// The message of one level of a display text: the text after its
// "[file.cpp:line] " prefix; a line without such a prefix is kept whole, so
// that the comparison fails.
std::string level_message(const std::string& line)
{
    // For "[model.cpp:100] outermost", colon is 6 and close is 14. The number then starts at 6 + 5
    // = 11, past the five characters of ".cpp:", and has 14 - 6 - 5 = 3 characters, "100"; the
    // message starts at 16.
    const size_t colon = line.find(".cpp:");
    const size_t close = line.find("] ");
    // Past this check close is at least colon + 5, because "] " cannot begin inside ".cpp:". The
    // unsigned length computed below therefore cannot wrap around.
    if (line.empty() || line[0] != '[' || colon == std::string::npos || close == std::string::npos || close < colon)
        return line;
    const std::string number = line.substr(colon + 5, close - colon - 5);
    // The part between colon and bracket has to be digits, so "[model.cpp:x] text" comes back
    // whole.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return line;
    return line.substr(close + 2);
}

// The levels of a display text, one per line, outermost first.
std::vector<std::string> levels_of(const std::string& text)
{
    std::vector<std::string> levels;
    std::istringstream lines(text);
    std::string line;
    // Blank lines inside the text become empty levels, which the test of the C string report
    // relies on. An empty text gives no levels at all.
    while (std::getline(lines, line))
        levels.push_back(level_message(line));
    return levels;
}

// Builds models through the exported interface, in a current folder of its
// own (for zan.ini) and with a common data folder holding the small
// architecture and empty device data.
class Controller : public ::testing::Test
{
protected:
    // One test also calls this in its middle to put back the files that a case has replaced, so it
    // has to work when they already exist.
    void SetUp() override
    {
        m_folder.write(s_family, small_architecture().text());
        m_folder.write_data("wtr/devices.wtrdb", "<ROOT/>");
        m_folder.write_data("wtr/dovriant.wtrdb", "<ROOT/>");
    }

    void TearDown() override
    {
        // Every model of the test, then the settings and the architecture.
        while (true)
        {
            try
            {
                // Ids are positions, so after each destroy the next model becomes number 0. With
                // three models the fourth call finds none and throws, which ends the loop.
                CONTROLLER::destroy_model_instance(0);
            }
            catch (const ZAN_EXCEPTION&)
            {
                break;
            }
        }
        // The settings are one shared object that outlives the fixture, so they are read again
        // from a folder without a zan.ini; otherwise one test's settings could reach the next.
        const TEMP_DIR no_settings;
        INI_SETTINGS::get().parse_ini(no_settings.path().string());
        // This covers s_family alone. A test that loads the architecture of another family has to
        // drop it itself, as the Serenta test does.
        ZAN_ARCHITECTURE::install(s_family, nullptr);
    }

    // A model that has received "initialize_controller" for Talvex 10.
    long create_initialized_model(const char* validate = "0")
    {
        const long id = CONTROLLER::create_model_instance();
        // The validate argument travels as text: with "1" the architecture is validated first,
        // which this small one does not pass. The answers stay queued, so a caller that wants a
        // clean start has to pull them.
        CONTROLLER::push_message(id, message({"initialize_controller", validate, "Talvex 10"}));
        return id;
    }

    // Every message the model has queued, as lists.
    static std::vector<QVariantList> pull_all(long id)
    {
        std::vector<QVariantList> messages;
        while (true)
        {
            // An invalid variant marks the end of the queue. Pulling is more than reading: it also
            // updates a model that has changed, so the result includes the messages of that update
            // and the pages are clean afterwards.
            const QVariant pulled = CONTROLLER::pull_message(id);
            if (!pulled.isValid())
                return messages;
            EXPECT_EQ(pulled.userType(), QMetaType::QVariantList);
            messages.push_back(pulled.toList());
        }
    }

    // The text of the one message that the model has queued, which must be
    // an error's "display_message".
    static std::string error_text(long id)
    {
        // Empties the whole queue, so a second call for the same error would fail. Requiring
        // exactly one message also proves that nothing else was queued beside the error.
        const std::vector<QVariantList> messages = pull_all(id);
        if (messages.size() != 1 || messages[0].size() != 3 || messages[0][0] != "display_message")
        {
            // ADD_FAILURE records the failure and lets the function go on to return a string; the
            // ASSERT macros can only be used where the function returns nothing.
            ADD_FAILURE() << "expected one display_message, got " << messages.size() << " messages";
            return std::string();
        }
        // The third element is true for an error.
        EXPECT_EQ(messages[0][2], QVariant(true));
        return messages[0][1].toString().toStdString();
    }

    // The levels of that text, for messages of one line each.
    static std::vector<std::string> error_levels(long id) { return levels_of(error_text(id)); }

    // Writes the settings file that the next initialisation reads.
    void write_settings(const std::string& text) { m_work.write("zan.ini", text); }

    ARCHITECTURE_FOLDER m_folder;
    // The order of these two members counts: m_inside is built from the path of m_work, so m_work
    // has to be declared first. It is then also destroyed last, after m_inside.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
};

TEST(ControllerFamilies, LookupsByDisplayNameAndCodeName)
{
    // A name that matches nothing gives INVALID rather than an exception. Nothing is trimmed
    // either: " Kazrin" fails because of its leading space.
    const std::vector<std::pair<std::string, ZAN_FAMILY>> cases = {
        {"Serenta", ZAN_FAMILY::WAVENHOLT},
        {"wavenholt", ZAN_FAMILY::WAVENHOLT},
        {"WAVENHOLT", ZAN_FAMILY::WAVENHOLT},
        {"Talvex 10", ZAN_FAMILY::KAZRIN},
        {"Kazrin", ZAN_FAMILY::KAZRIN},
        {"Ondrel 10 GX", ZAN_FAMILY::ONDREL10GX},
        {"ondrel10gx", ZAN_FAMILY::ONDREL10GX},
        {"Pellin 10", ZAN_FAMILY::JAXMOOR},
        {"jaxmoor", ZAN_FAMILY::JAXMOOR},
        // Display names compare exactly; code names in any letter case.
        {"serenta", ZAN_FAMILY::INVALID},
        {"talvex 10", ZAN_FAMILY::INVALID},
        {"Talvex10", ZAN_FAMILY::INVALID},
        {" Kazrin", ZAN_FAMILY::INVALID},
        {"", ZAN_FAMILY::INVALID},
        {"INVALID", ZAN_FAMILY::INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CONTROLLER::get_family(c.first), c.second) << c.first;
}

TEST(ControllerFamilies, NamesAndSupportOfEveryFamily)
{
    EXPECT_EQ(CONTROLLER::get_all_families(), (std::vector<ZAN_FAMILY>{ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::WAVENHOLT,
                                                                       ZAN_FAMILY::KAZRIN, ZAN_FAMILY::JAXMOOR}));
    // A null display_name stands for a family without a name, for which get_family_name must
    // return null. The debug name is an empty string in that case, not null.
    struct CASE
    {
        ZAN_FAMILY family;
        const char* display_name;
        const char* debug_name;
        bool supported;
    };
    // The cast makes a value without using a name of the enumeration; it has to be answered in the
    // same way as INVALID.
    const std::vector<CASE> cases = {{ZAN_FAMILY::ONDREL10GX, "Ondrel 10 GX", "ondrel10gx", false},
                                     {ZAN_FAMILY::WAVENHOLT, "Serenta", "wavenholt", true},
                                     {ZAN_FAMILY::KAZRIN, "Talvex 10", "kazrin", true},
                                     {ZAN_FAMILY::JAXMOOR, "Pellin 10", "jaxmoor", false},
                                     {static_cast<ZAN_FAMILY>(4), nullptr, "", false},
                                     {ZAN_FAMILY::INVALID, nullptr, "", false}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.family));
        const char* display_name = CONTROLLER::get_family_name(c.family);
        if (c.display_name == nullptr)
        {
            EXPECT_EQ(display_name, nullptr);
        }
        else
        {
            EXPECT_STREQ(display_name, c.display_name);
        }
        EXPECT_EQ(CONTROLLER::get_debug_family_name(c.family), c.debug_name);
        EXPECT_EQ(CONTROLLER::is_family_supported(c.family), c.supported);
        // Where there is a display name, it must lead back to the same family. That includes the
        // two unsupported families: the lookup by name does not depend on support.
        if (c.display_name != nullptr)
        {
            EXPECT_EQ(CONTROLLER::get_family(c.display_name), c.family);
        }
    }
}

TEST_F(Controller, ModelIdsMoveDownAfterADestroyAndUnknownIdsReachTheCaller)
{
    // The numbering starts at 0 because the teardown of earlier tests left no models behind.
    EXPECT_EQ(CONTROLLER::create_model_instance(), 0);
    EXPECT_EQ(CONTROLLER::create_model_instance(), 1);
    EXPECT_EQ(CONTROLLER::create_model_instance(), 2);
    // Model 2 is told apart by an error it has queued.
    CONTROLLER::push_message(2, message({"third"}));

    // Model 2 moves down to number 1, so the error queued for "third" is now found there. Whoever
    // keeps ids has to lower those above the destroyed one.
    CONTROLLER::destroy_model_instance(1);
    EXPECT_EQ(error_levels(1), std::vector<std::string>{"Unknown message type: third"});
    EXPECT_FALSE(CONTROLLER::pull_message(0).isValid());

    // Two models are left, so 2 is the first number past the end and -1 lies before the start.
    // These errors are thrown to the caller, since no model exists whose queue could carry them.
    for (const long id : {2L, -1L})
    {
        const std::string text = "Invalid model id: " + std::to_string(id);
        expect_failure([id] { CONTROLLER::pull_message(id); }, text);
        expect_failure([id] { CONTROLLER::push_message(id, message({"lock_output_ranges"})); }, text);
        expect_failure([id] { CONTROLLER::destroy_model_instance(id); }, text);
    }
    // Nothing was queued for the unknown ids.
    EXPECT_FALSE(CONTROLLER::pull_message(0).isValid());
    EXPECT_FALSE(CONTROLLER::pull_message(1).isValid());
    // The next id equals the number of models left, so 2 is given out a second time.
    EXPECT_EQ(CONTROLLER::create_model_instance(), 2);
}

TEST_F(Controller, InitializationQueuesOneValidGuiDescriptionPerGroup)
{
    const long id = create_initialized_model();
    // Pairs of page name and group name; as a set, they compare without regard to the order in
    // which the groups are described.
    std::set<std::pair<std::string, std::string>> groups;
    const std::vector<QVariantList> messages = pull_all(id);
    // The descriptions come first, then the messages of the ranges.
    const auto first_range_message = std::find_if(
        messages.begin(), messages.end(), [](const QVariantList& pulled) { return pulled.value(0) != "init_gui"; });
    // The start-up has to queue range messages as well; the search above then marks the border
    // between the two kinds.
    ASSERT_NE(first_range_message, messages.end());
    EXPECT_TRUE(std::none_of(first_range_message, messages.end(),
                             [](const QVariantList& pulled) { return pulled.value(0) == "init_gui"; }));
    for (auto message = messages.begin(); message != first_range_message; ++message)
    {
        const QVariantList& pulled = *message;
        // A description is the name "init_gui" and one JSON text. The test stops here on another
        // size, because element 1 is read next.
        ASSERT_EQ(pulled.size(), 2);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(pulled[1].toString().toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << pulled[1].toString().toStdString();
        const QJsonObject group = document.object();
        groups.emplace(group["worksheet_name"].toString().toStdString(), group["group_name"].toString().toStdString());
    }
    EXPECT_EQ(groups, (std::set<std::pair<std::string, std::string>>{
                          {"IO-IP", "io"}, {"Logic", "logic_rows"}, {"Main", "family_definition"}}));

    // The pointer stays in use across the second initialisation below, which must neither replace
    // the model nor alter it.
    const MODEL* model = CONTROLLER_TEST_ACCESS::get_model(id);
    EXPECT_EQ(model->get_family(), s_family);
    EXPECT_EQ(model->get_worksheets().size(), 4u);
    // The pulls ran the update, which left every page clean.
    EXPECT_FALSE(model->is_dirty());

    // Initialised once only; the model stays as it was.
    CONTROLLER::push_message(id, message({"initialize_controller", "0", "Serenta"}));
    EXPECT_EQ(error_levels(id),
              std::vector<std::string>{"The model is already initialized; a model can be initialized only once."});
    EXPECT_EQ(model->get_family(), s_family);
    EXPECT_EQ(model->get_worksheets().size(), 4u);
}

// A description without the thermal inputs ("main_thermal_calculations")
// has no junction temperature to enter: neither the start-up's update nor a
// recalculation asks for one.
TEST_F(Controller, ASerentaModelWithoutThermalInputsUpdatesAndRecalculatesWithoutAMessage)
{
    // The fixture writes the architecture of s_family alone, so Serenta needs the same text under
    // its own family.
    m_folder.write(ZAN_FAMILY::WAVENHOLT, small_architecture().text());
    const long id = CONTROLLER::create_model_instance();
    CONTROLLER::push_message(id, message({"initialize_controller", "0", "Serenta"}));
    // Pulls everything and keeps the texts of the display messages, because other start-up
    // messages are expected and do not matter here. The pull inside also sets off the update that
    // must stay silent.
    const auto displays = [id] {
        std::vector<std::string> texts;
        for (const QVariantList& pulled : pull_all(id))
        {
            if (pulled.value(0) == "display_message")
                texts.push_back(pulled.value(1).toString().toStdString());
        }
        return texts;
    };
    EXPECT_EQ(displays(), std::vector<std::string>());
    CONTROLLER::push_message(id, message({"button_push", "recalculate"}));
    EXPECT_EQ(displays(), std::vector<std::string>());
    // The teardown drops only s_family, so this architecture would remain installed for later
    // tests.
    ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, nullptr);
}

TEST_F(Controller, FailingValidationEndsInitializationBeforeAnyGuiDescription)
{
    const long id = create_initialized_model("1");
    // The report of the first pass that found anything, and nothing else.
    const std::string text = error_text(id);
    // Position 0 means that the text begins with the source prefix. Since error_text accepts a
    // single message, no "init_gui" can have been queued before the report.
    EXPECT_EQ(text.find("[zan_architecture_validation.cpp:"), 0u) << text;
    EXPECT_NE(text.find("Architecture file validation found"), std::string::npos) << text;
}

TEST_F(Controller, FamiliesWithoutModelsAreRefused)
{
    // One model serves both attempts: after the first refusal it is still uninitialised, so the
    // second message gets its own error and not the one about a repeated initialisation.
    const long id = CONTROLLER::create_model_instance();
    CONTROLLER::push_message(id, message({"initialize_controller", "0", "talvex 10"}));
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"Can't initialize controller with unsupported family: "
                                                         "talvex 10"});
    // "talvex 10" fails in the lookup by name because of its letter case, whereas "Pellin 10" is a
    // known family and fails later, when no PE_MANAGER is created for it.
    CONTROLLER::push_message(id, message({"initialize_controller", "0", "Pellin 10"}));
    // This message has several lines, and the prefix stands before the first, so only the start of
    // the text is compared.
    EXPECT_EQ(level_message(error_text(id)).find("PE_MANAGER was not created.\n"), 0u);
}

// Every way an initialisation can fail is reported once, with nothing
// queued before or after the report: the model is left empty, so the next
// pull has nothing to update, and it can be initialised again.
TEST_F(Controller, EachFailedInitializationGivesOneReportAndAnEmptyModel)
{
    // The small architecture with the family field entered on two pages:
    // refused only once the pages, their groups and ranges are built.
    ARCHITECTURE_TEXT twice = small_architecture();
    // Replacing zero characters inserts the extra page in front of IO-IP. Its range has a new
    // name, so it is the field itself that occurs twice.
    twice.gui.replace(twice.gui.find("<PAGE NAME=\"IO-IP\">"), 0,
                      "<PAGE NAME=\"More\"><GROUP NAME=\"again\">"
                      "<FIELD CATEGORY=\"main\" NAME=\"family\" RANGE_NAME=\"MORE_FAMILY\"/></GROUP></PAGE>\n");

    // break_setup changes the files before the model is created, and message is what the model
    // then receives. Cases with an empty break_setup fail through the message alone.
    struct CASE
    {
        std::string name;
        std::function<void()> break_setup;
        QStringList message;
        std::string report_start;
    };
    // Where report_start is empty, the wording is left open and the case checks that exactly one
    // error arrives and that the model stays empty.
    const std::vector<CASE> cases = {
        {"count", [] {}, {"initialize_controller", "0"}, "arg_array.size() == 3"},
        {"unknown family",
         [] {},
         {"initialize_controller", "0", "Talvex"},
         "Can't initialize controller with unsupported family: Talvex"},
        {"no manager", [] {}, {"initialize_controller", "0", "Pellin 10"}, "PE_MANAGER was not created."},
        {"device data",
         [this] { m_folder.write_data("wtr/devices.wtrdb", "<ROOT>"); },
         {"initialize_controller", "0", "Talvex 10"},
         ""},
        {"architecture",
         [this] { m_folder.write(s_family, "<ARCH"); },
         {"initialize_controller", "0", "Talvex 10"},
         ""},
        {"validation", [] {}, {"initialize_controller", "1", "Talvex 10"}, ""},
        {"field in two groups",
         [this, &twice] { m_folder.write(s_family, twice.text()); },
         {"initialize_controller", "0", "Talvex 10"},
         "Input or input/output field family from category main belongs to multiple gui groups!"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.break_setup();
        const long id = CONTROLLER::create_model_instance();
        CONTROLLER::push_message(id, message(c.message));
        const std::string text = error_text(id);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. An empty report_start gives 0 as well and accepts the text as it is.
        EXPECT_EQ(level_message(text).rfind(c.report_start, 0), 0u) << text;
        EXPECT_TRUE(CONTROLLER_TEST_ACCESS::get_model(id)->get_worksheets().empty());
        EXPECT_EQ(CONTROLLER_TEST_ACCESS::get_model(id)->get_family(), ZAN_FAMILY::INVALID);
        // Nothing to update, and no update on request either.
        EXPECT_TRUE(pull_all(id).empty());
        // The button must be answered with an error of its own, which shows that the failed start
        // did not leave the model half initialised.
        CONTROLLER::push_message(id, message({"button_push", "recalculate"}));
        EXPECT_EQ(error_levels(id), std::vector<std::string>{"The model is not initialized."});

        // Set right again, the same model initialises.
        SetUp();
        // The same id is used again on purpose: a failed start must not count as the one
        // initialisation a model is allowed.
        CONTROLLER::push_message(id, message({"initialize_controller", "0", "Talvex 10"}));
        const std::vector<QVariantList> started = pull_all(id);
        EXPECT_TRUE(std::none_of(started.begin(), started.end(),
                                 [](const QVariantList& m) { return m.value(0) == "display_message"; }));
        EXPECT_EQ(CONTROLLER_TEST_ACCESS::get_model(id)->get_worksheets().size(), 4u);
        // Removing the model lets the next case begin without one, so its new model gets id 0
        // again.
        CONTROLLER::destroy_model_instance(id);
    }
}

TEST_F(Controller, MalformedMessagesComeBackAsDisplayMessages)
{
    // A model without pages is enough for checks that look at the message alone, while the
    // initialised one shows that an unknown range is refused even when there are pages to search.
    const long blank = CONTROLLER::create_model_instance();
    const long initialized = create_initialized_model();
    // The start-up messages have to go, because error_levels accepts one queued message only.
    pull_all(initialized);

    struct CASE
    {
        QVariant message;
        std::string text;
        long model;
    };
    // Many of the texts are the failed condition itself, such as "arg_array.size() == 5" or "ok"
    // for a number that cannot be read. The cases also show the order of checks: the count comes
    // first, then the numbers, then the range. In "resize" the third element is not read as a
    // number: "whatever" with "2" gets as far as the search for the worksheet, while "two" in the
    // last place stops at "ok".
    const std::vector<CASE> cases = {
        {QVariant(), "msg.canConvert<QVariantList>()", blank},
        {QVariant(QString("set_cell")), "msg.canConvert<QVariantList>()", blank},
        {QVariantList(), "arg_array.size() > 0", blank},
        {message({"bogus", "x"}), "Unknown message type: bogus", blank},
        {message({"Set_cell", "R", "0", "0", "x"}), "Unknown message type: Set_cell", blank},
        {message({"initialize_controller", "0"}), "arg_array.size() == 3", blank},
        {message({"initialize_controller", "0", "Talvex 10", "x"}), "arg_array.size() == 3", blank},
        {message({"set_cell", "R", "0", "0"}), "arg_array.size() == 5", blank},
        {message({"set_cell", "R", "0", "0", "x", "y"}), "arg_array.size() == 5", blank},
        {message({"button_push"}), "arg_array.size() >= 2", blank},
        {message({"resize", "R", "1"}), "arg_array.size() == 4", blank},
        {message({"resize", "R", "1", "2", "3"}), "arg_array.size() == 4", blank},
        {message({"lock_output_ranges", "x"}), "arg_array.size() == 1", blank},
        {message({"button_push", "import"}), "Import message expecting 3 arguments, got 2", blank},
        {message({"button_push", "import", "a", "b"}), "Import message expecting 3 arguments, got 4", blank},
        {message({"button_push", "export_zan"}), "Export message expecting 3 arguments, got 2", blank},
        {message({"button_push", "export_output_fields", "a", "b"}),
         "Export output fields message expecting 3 arguments  4", blank},
        {message({"button_push", "Reset"}), "Unknown action: Reset", blank},
        // Numbers: the row first, then the column.
        {message({"set_cell", "R", "x", "y", "t"}), "ok", blank},
        {message({"set_cell", "R", "-1", "0", "t"}), "ok", blank},
        {message({"set_cell", "R", "0", "1.5", "t"}), "ok", blank},
        {message({"resize", "R", "x", "two"}), "ok", blank},
        // Well-formed, but no worksheet holds the range.
        {message({"set_cell", "R", "0", "0", "t"}), "worksheet != nullptr", blank},
        {message({"resize", "R", "whatever", "2"}), "worksheet != nullptr", blank},
        {message({"set_cell", "NOPE", "0", "0", "t"}), "worksheet != nullptr", initialized},
        {message({"resize", "NOPE", "0", "2"}), "worksheet != nullptr", initialized},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        CONTROLLER::push_message(c.model, c.message);
        // Reading the error also empties the queue, so cases that expect the same text do not
        // merge into one message.
        EXPECT_EQ(error_levels(c.model), std::vector<std::string>{c.text});
    }
}

TEST_F(Controller, EqualErrorsBeforeAPullReachTheFrontEndOnce)
{
    const long id = CONTROLLER::create_model_instance();
    CONTROLLER::push_message(id, message({"bogus"}));
    CONTROLLER::push_message(id, message({"bogus"}));
    CONTROLLER::push_message(id, message({"other"}));
    // Three errors were pushed, but the two about "bogus" have the same text and count once, which
    // leaves 2.
    EXPECT_EQ(pull_all(id).size(), 2u);
    // Only messages still waiting are compared: after the pull the same text is queued again and
    // not dropped as a repeat.
    CONTROLLER::push_message(id, message({"bogus"}));
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"Unknown message type: bogus"});
}

TEST_F(Controller, ErrorsOfEveryKindBecomeDisplayMessages)
{
    const long id = create_initialized_model();
    pull_all(id);
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(id);

    // Runs the work under the controller's own error handling. after_update selects the handling
    // of a failed update, as in a pull; false stands for a failed push.
    const auto run = [id](bool after_update, const std::function<void()>& work) {
        CONTROLLER_TEST_ACCESS::run_with_error_conversion(id, after_update, work);
    };
    // Builds three levels: throw_with_nested attaches the exception being handled at that moment,
    // so each call has to stand inside a catch block. The innermost level is given a full path to
    // show that the report keeps the file name alone.
    const std::function<void()> chain = [] {
        try
        {
            try
            {
                throw ZAN_EXCEPTION("innermost", "/src/back/range.cpp", 3);
            }
            catch (...)
            {
                std::throw_with_nested(ZAN_EXCEPTION("middle", "worksheet.cpp", 20));
            }
        }
        catch (...)
        {
            std::throw_with_nested(ZAN_EXCEPTION("outermost", "model.cpp", 100));
        }
    };
    run(false, chain);
    const std::vector<QVariantList> chain_messages = pull_all(id);
    // The whole chain makes one message with a line for each level, not one message per level.
    ASSERT_EQ(chain_messages.size(), 1u);
    EXPECT_EQ(chain_messages[0][1].toString().toStdString(),
              "[model.cpp:100] outermost\n[worksheet.cpp:20] middle\n[range.cpp:3] innermost");

    // A nested exception of another type ends the chain.
    run(false, [] {
        try
        {
            throw std::runtime_error("not shown");
        }
        catch (...)
        {
            std::throw_with_nested(ZAN_EXCEPTION("shown", "model.cpp", 1));
        }
    });
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"shown"});

    run(false, [] { throw "engine failure"; });
    // A thrown C string comes last, after fixed text. None of these lines has a source prefix, so
    // level_message returns them whole, including the spaces at the end of the first.
    const std::vector<std::string> apology = {
        "Wattrel has encountered an error. Please save your work and restart the application.        ", "",
        "For support, please contact Ombrix and provide the following error message:", "", "engine failure"};
    EXPECT_EQ(error_levels(id), apology);

    // A standard exception that is not nested in another is reported with its own what() text,
    // here "stoi".
    run(false, [] { throw std::out_of_range("stoi"); });
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"stoi"});

    // Dirty flags: a failed update clears them, a failed push leaves them;
    // a C string clears them in both.
    const std::vector<std::pair<std::function<void()>, std::vector<bool>>> dirty_cases = {
        {chain, {true, false}},
        {[] { throw std::length_error("too long"); }, {true, false}},
        {[] { throw "text"; }, {false, false}},
    };
    for (const auto& c : dirty_cases)
    {
        for (const bool after_update : {false, true})
        {
            // Set again in each round, because the round before may have cleared it.
            model->set_dirty(true);
            run(after_update, c.first);
            EXPECT_EQ(model->is_dirty(), c.second[after_update ? 1 : 0]) << after_update;
            // The queue is emptied directly; a pull would run the update on a model that is still
            // dirty and so bring in its effects.
            model->clear_messages();
        }
    }

    // Anything else passes through.
    EXPECT_THROW(run(false, [] { throw 42; }), int);
    EXPECT_FALSE(CONTROLLER::pull_message(id).isValid());
}

TEST_F(Controller, WithDontCatchExceptionsTheTextIsQueuedAndTheErrorThrownOn)
{
    // The file has to be written before the model is initialised, since that is when it is read.
    write_settings("dont_catch_exceptions = On\nsuppress_message_boxes=messages.txt\n");
    const long id = create_initialized_model();
    pull_all(id);

    // Both things happen: the caller gets the exception and the text waits in the queue as well.
    // The next line would fail if the message were dropped before the error is thrown on.
    expect_failure([id] { CONTROLLER::push_message(id, message({"bogus"})); }, "Unknown message type: bogus");
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"Unknown message type: bogus"});

    const auto run = [id](const std::function<void()>& work) {
        CONTROLLER_TEST_ACCESS::run_with_error_conversion(id, true, work);
    };
    // The error keeps its type on the way out: a string literal still arrives as const char*, and
    // below out_of_range does not turn into a more general exception.
    EXPECT_THROW(run([] { throw "text"; }), const char*);
    EXPECT_EQ(pull_all(id).size(), 1u);
    EXPECT_THROW(run([] { throw std::out_of_range("stoi"); }), std::out_of_range);
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"stoi"});

    // Values that disagree count as off inside the conversion.
    INI_SETTINGS::get().add_setting(INI_SETTINGS::s_dont_catch_exceptions, "off");
    // This push no longer throws, since an escaping exception would end the test here; the error
    // takes the usual way through the queue.
    CONTROLLER::push_message(id, message({"bogus"}));
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"Unknown message type: bogus"});
}

TEST_F(Controller, SettingsReadEmptyUntilAModelIsInitialized)
{
    const QVariant key = QString::fromStdString(INI_SETTINGS::s_suppress_message_boxes);
    // Before a model is initialised a known setting is an empty string and not an invalid variant,
    // so a caller can use the answer as text.
    const QVariant before = CONTROLLER::get_ini_setting(key);
    EXPECT_EQ(before.userType(), QMetaType::QString);
    EXPECT_EQ(before.toString(), "");

    write_settings("suppress_message_boxes = messages.txt\n");
    create_initialized_model();
    EXPECT_EQ(CONTROLLER::get_ini_setting(key), QVariant(QString("messages.txt")));
    // A known setting that zan.ini does not mention reads as empty too, which sets it apart from
    // an unknown name, for which the call below fails.
    EXPECT_EQ(CONTROLLER::get_ini_setting(QString("trace_actions_and_messages")).toString(), "");

    // No model id is involved in this call, so its errors are thrown to the caller and not queued.
    expect_failure([] { CONTROLLER::get_ini_setting(QString("nope")); }, "INI setting nope not found!");
    expect_failure([] { CONTROLLER::get_ini_setting(QVariant()); }, "key.canConvert<QString>()");
}

TEST_F(Controller, CellEditsStoreTheCanonicalTextAndEchoIt)
{
    const long id = create_initialized_model();
    pull_all(id);
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(id);
    // The answers of the edit itself, taken before a pull updates the model.
    const auto edit = [id, model](const char* range, const char* row, const char* text) {
        CONTROLLER::push_message(id, message({"set_cell", range, row, "0", text}));
        std::vector<QStringList> answers;
        for (QVariant answer = model->pop_message(); answer.isValid(); answer = model->pop_message())
            answers.push_back(message_texts(answer));
        return answers;
    };
    WORKSHEET* logic = model->get_worksheet("Logic");

    // Outputs and unchanged texts are not answered.
    EXPECT_TRUE(edit("LOGIC_POWER", "0", "5").empty());
    // The typed "5" was dropped without an error, and the cell of the output is still empty.
    EXPECT_EQ(logic->get_range("LOGIC_POWER")->get(0, 0), "");
    // "1" and, below, "10%" are the defaults, so the typed text is the same as the stored one,
    // character for character, and nothing is sent back.
    EXPECT_TRUE(edit("LOGIC_COUNT", "1", "1").empty());
    EXPECT_TRUE(edit("LOGIC_SHARE", "0", "10%").empty());

    // The order of the cases counts. "50" is stored as "50%"; then "50 " loses its space, gains
    // the sign and arrives at the same "50%". It is still answered, because the typed text differs
    // from the stored one and the front end has to show the stored form.
    const std::vector<std::vector<std::string>> cases = {
        // range, row, typed text, stored text
        {"LOGIC_SHARE", "1", "50", "50%"},     // the sign is added
        {"LOGIC_SHARE", "1", "50 ", "50%"},    // the same text again: echoed only
        {"LOGIC_SHARE", "0", "7.5\t", "7.5%"}, // trailing white space goes
        {"LOGIC_SHARE", "0", "", ""},          // nothing left stays empty
        {"LOGIC_COUNT", "0", "+3", "3"},       // the canonical text
        {"LOGIC_COUNT", "1", "many", "many"},  // not a number: kept as typed
        {"LOGIC_MODE", "1", "slow", "slow"},   // a dropdown choice
    };
    for (const std::vector<std::string>& c : cases)
    {
        SCOPED_TRACE(c[2]);
        // Exactly one answer is expected, a "set_cell" with the range, row and column of the edit
        // and the stored text in place of the typed one.
        EXPECT_EQ(edit(c[0].c_str(), c[1].c_str(), c[2].c_str()),
                  (std::vector<QStringList>{{"set_cell", QString::fromStdString(c[0]), QString::fromStdString(c[1]),
                                             "0", QString::fromStdString(c[3])}}));
        EXPECT_EQ(logic->get_range(c[0])->get(std::stoul(c[1]), 0), c[3]);
        // Lets the model update and throws the messages away, so that the next edit starts with an
        // empty queue.
        pull_all(id);
    }
    // Each pull found the page changed and left it clean.
    EXPECT_FALSE(CONTROLLER_TEST_ACCESS::get_model(id)->is_dirty());
    EXPECT_FALSE(logic->get_range("LOGIC_MODE")->is_changed(1, 0));

    // The group has two rows, 0 and 1, so row 2 is the first one outside. The message is well
    // formed and the range exists, and the report names both page and range.
    CONTROLLER::push_message(id, message({"set_cell", "LOGIC_COUNT", "2", "0", "4"}));
    EXPECT_EQ(error_levels(id), std::vector<std::string>{"ERROR in Logic with range LOGIC_COUNT"});
}

TEST_F(Controller, ResizeGrowsTheGroupOfTheRangeOnly)
{
    const long id = create_initialized_model();
    pull_all(id);
    // The third element is filled with a word to show that it is not used; the number of rows
    // comes last. The answers include those of the update that the pull sets off.
    const auto resize = [id](const char* range, const char* rows) {
        CONTROLLER::push_message(id, message({"resize", range, "ignored", rows}));
        std::vector<QStringList> answers;
        for (const QVariantList& pulled : pull_all(id))
            answers.push_back(message_texts(pulled));
        return answers;
    };

    // The group already has two rows, so there is nothing to change and nothing to report.
    EXPECT_TRUE(resize("LOGIC_MODE", "2").empty());
    // A hidden list belongs to no group.
    EXPECT_TRUE(resize("Dropdown_List_LOGIC_MODE_0", "5").empty());

    // Naming one range is enough to grow its whole group. Going from 2 to 4 rows adds rows 2 and
    // 3.
    const std::vector<QStringList> grown = resize("LOGIC_SHARE", "4");
    // Every range of the group; each new row's dropdown cell is linked to a
    // list of its own.
    EXPECT_EQ(messages_named(grown, "resize"),
              (std::vector<QStringList>{{"resize", "LOGIC_MODE", "1", "4"},
                                        {"resize", "Dropdown_List_LOGIC_MODE_2", "2", "1"},
                                        {"resize", "Dropdown_List_LOGIC_MODE_3", "2", "1"},
                                        {"resize", "LOGIC_POWER", "1", "4"},
                                        {"resize", "LOGIC_COUNT", "1", "4"},
                                        {"resize", "LOGIC_SHARE", "1", "4"}}));
    // The number at the end of a list's name is the row it serves; that row and column 0 follow as
    // the place of the dropdown cell. Lists of the old rows are not created again.
    EXPECT_EQ(
        messages_named(grown, "create_hidden_range"),
        (std::vector<QStringList>{{"create_hidden_range", "Dropdown_List_LOGIC_MODE_2", "LOGIC_MODE", "2", "0"},
                                  {"create_hidden_range", "Dropdown_List_LOGIC_MODE_3", "LOGIC_MODE", "3", "0"}}));
    const RANGE* share = CONTROLLER_TEST_ACCESS::get_model(id)->get_worksheet("Logic")->get_range("LOGIC_SHARE");
    // Row 3 is the last of the new rows, and it starts with the default of its field.
    EXPECT_EQ(share->get(3, 0), "10%");
    EXPECT_TRUE(share->get_set_flag(3, 0));

    // Groups do not shrink here.
    for (const char* rows : {"3", "0"})
    {
        CONTROLLER::push_message(id, message({"resize", "LOGIC_MODE", "x", rows}));
        EXPECT_EQ(error_levels(id), std::vector<std::string>{
                                        "Cannot remove rows from group \"logic_rows\" (from 4 to " + std::string(rows) +
                                        " rows): a group loses rows only when its page is reset"});
    }
    EXPECT_EQ(share->get_height(), 4u);
}

} // namespace
