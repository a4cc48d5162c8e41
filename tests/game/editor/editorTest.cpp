// The level editor over shipped missions: saving unchanged reproduces the
// level, scripted pointer edits per mode, zoom, and the mask's refusals.
#include "../missionFixture.h"

#include "game/editor/cEditor.h"
#include "game/editor/cObjectsEditorMode.h"
#include "game/editor/cPathEditorMode.h"
#include "game/editor/cTowerEditorMode.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cPanZoom.h"
#include "game/world/cPath.h"

#include "cXML.h"
#include "iFile.h"
#include "iFileManager.h"

#include "textUtils.h"

#include <cmath>
#include <filesystem>

namespace {

using missiontest::MissionFixture;

std::string documentText(const Engine::cXML& document)
{
    std::string text;
    document.write(text, 0, "root");
    return text;
}

std::string fileBytes(const std::string& path)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    std::unique_ptr<Engine::iFile> file(files->openFile(path, Engine::GENERIC_READ));
    if (!file)
        return "<missing>";
    std::string bytes(size_t(file->getSize()), '\0');
    file->read(bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

void writeUserFile(const std::string& path, const std::string& bytes)
{
    std::unique_ptr<Engine::iFile> file(Engine::iFileManager::getInstance()->createFile(path, true));
    file->write(bytes.data(), uint32_t(bytes.size()));
    file->close();
}

class EditorTest : public MissionFixture {
protected:
    // Mission `mission` of world index `world` on screen, the editor on it.
    cEditor& open(int world, int mission)
    {
        m_editor.reset();
        build(world, mission);
        m_editor = std::make_unique<cEditor>(m_game->getCamera(), world, mission);
        m_editor->setActive(true);
        return *m_editor;
    }

    // One frame with the pointer at world point `at`.
    void pointer(bool down, bool changed, const Vector2& at)
    {
        m_editor->update(1.0f / 60.0f, down, changed, m_game->getCamera()->worldToScreen(at));
    }
    void press(const Vector2& at) { pointer(true, true, at); }
    void drag(const Vector2& at) { pointer(true, false, at); }
    void release(const Vector2& at) { pointer(false, true, at); }

    void TearDown() override
    {
        m_editor.reset();
        MissionFixture::TearDown();
    }

    std::unique_ptr<cEditor> m_editor;
};

// Every shipped mission opened and saved without an edit: the written level
// and mask hold what the shipped ones hold, survival templates included.
TEST_F(EditorTest, SavingUneditedMissionsReproducesTheShippedFiles)
{
    for (int world = 0; world < cWorld::getWorldCount(); ++world) {
        for (int mission = 0; mission < cWorld::getWorldMissionCount(world); ++mission) {
            SCOPED_TRACE("world index " + std::to_string(world) + ", mission " + std::to_string(mission + 1));
            cEditor& editor = open(world, mission);
            ASSERT_NE(editor.getDocument(), nullptr);
            const Engine::cXML original(editor.getLevelPath());
            const std::string mask = editor.getTowerMode()->getMaskPath();
            const std::string maskBefore = mask.empty() ? std::string() : fileBytes(mask);
            ASSERT_TRUE(editor.saveAll()) << editor.getReport();
            EXPECT_EQ(editor.getReport().find("(EE)"), std::string::npos) << editor.getReport();
            const Engine::cXML written(editor.getLevelPath());
            EXPECT_EQ(documentText(written), documentText(original));
            if (!mask.empty()) {
                EXPECT_EQ(fileBytes(mask), maskBefore);
            }
            Engine::iFileManager::getInstance()->deleteFile(editor.getLevelPath());
            if (!mask.empty())
                Engine::iFileManager::getInstance()->deleteFile(mask);
        }
    }
}

// The game itself fills survival templates with drawn values: the editor's
// document keeps the "%" of the file.
TEST_F(EditorTest, SurvivalTemplatesSurviveASave)
{
    const int world = cWorld::findWorldIndex(cWorld::kSurvivalWorld);
    ASSERT_GE(world, 0);
    cEditor& editor = open(world, 0);
    ASSERT_TRUE(editor.saveAll()) << editor.getReport();
    std::string text;
    Engine::cXML(editor.getLevelPath()).write(text, 0, "root");
    EXPECT_NE(text.find("\"%\""), std::string::npos);
}

TEST_F(EditorTest, PointerEditsPerMode)
{
    cEditor& editor = open(1, 0);
    cTowerEditorMode& towers = *editor.getTowerMode();
    const float cell = float(towers.getCellSize());
    // A cell in the middle of the screen, clear of the editor's buttons.
    const Vector2 local = m_game->getCamera()->screenToWorld(Vector2(400.0f, 300.0f)) - towers.getGridOrigin();
    const int column = int(local.x / cell), row = int(local.y / cell);
    const Vector2 centre = towers.getGridOrigin() + Vector2(cell * (float(column) + 0.5f), cell * (float(row) + 0.5f));
    const bool before = towers.getCell(column, row);

    // Tower places: a press flips once, holding flips nothing more, a press
    // outside the grid flips nothing.
    press(centre);
    drag(centre);
    drag(centre);
    EXPECT_NE(towers.getCell(column, row), before);
    release(centre);
    press(towers.getGridOrigin() - Vector2(5.0f, 5.0f));
    release(towers.getGridOrigin() - Vector2(5.0f, 5.0f));
    EXPECT_NE(towers.getCell(column, row), before);
    editor.undo();
    EXPECT_EQ(towers.getCell(column, row), before);

    // Paths: add with the next free id, insert a point, drag, delete by a press.
    editor.setMode(1);
    cPathEditorMode& paths = *editor.getPathMode();
    const size_t pathCount = paths.getPaths().size();
    const int freeId = paths.nextFreeId();
    paths.setPendingAction(cPathEditorMode::ACTION_ADD_PATH);
    press(Vector2(300.0f, 300.0f));
    release(Vector2(300.0f, 300.0f));
    ASSERT_EQ(paths.getPaths().size(), pathCount + 1);
    const cPath* added = paths.getPaths().back().get();
    EXPECT_EQ(added->getId(), freeId);
    EXPECT_EQ(paths.getSelectedPath(), added);
    paths.setPendingAction(cPathEditorMode::ACTION_ADD_POINT);
    press(Vector2(400.0f, 300.0f));
    release(Vector2(400.0f, 300.0f));
    ASSERT_EQ(added->getBasePointCount(), 2);
    // A drag moves the point under the press, not one it passes.
    press(Vector2(402.0f, 301.0f));
    drag(Vector2(450.0f, 350.0f));
    drag(Vector2(305.0f, 300.0f));
    release(Vector2(305.0f, 300.0f));
    EXPECT_FLOAT_EQ(added->getBasePoints()[1].x, 305.0f);
    EXPECT_FLOAT_EQ(added->getBasePoints()[0].x, 300.0f);
    // Delete point: hovering over a point deletes nothing; the press does.
    paths.setPendingAction(cPathEditorMode::ACTION_DELETE_POINT);
    pointer(false, false, Vector2(300.0f, 300.0f));
    EXPECT_EQ(added->getBasePointCount(), 2);
    press(Vector2(600.0f, 600.0f)); // nothing under it
    EXPECT_EQ(added->getBasePointCount(), 2);
    paths.setPendingAction(cPathEditorMode::ACTION_DELETE_POINT);
    press(Vector2(301.0f, 301.0f));
    release(Vector2(301.0f, 301.0f));
    EXPECT_EQ(paths.getPendingAction(), cPathEditorMode::ACTION_NONE);
    // Two points have no samples: removing one removes the path.
    EXPECT_EQ(paths.getPaths().size(), pathCount);
    EXPECT_EQ(paths.getSelectedPath(), nullptr);
    editor.undo();
    EXPECT_EQ(paths.getPaths().size(), pathCount);

    // Objects: a drag moves the object under the press.
    editor.setMode(2);
    cObjectsEditorMode& objects = *editor.getObjectsMode();
    ASSERT_FALSE(objects.getObjects().empty());
    const Vector2 start = objects.getObjects()[0].position;
    press(start);
    drag(start + Vector2(40.0f, 30.0f));
    release(start + Vector2(40.0f, 30.0f));
    EXPECT_FLOAT_EQ(objects.getObjects()[0].position.x, start.x + 40.0f);
    EXPECT_EQ(objects.getSelected(), -1);
}

// Paths and objects sit where the game puts them (offset added) and are
// stored without the offset: the world's own paths match the editor's.
TEST_F(EditorTest, PathsSitWhereTheGamePlacesThem)
{
    cEditor& editor = open(1, 0);
    const auto& worldPaths = m_game->getWorld()->getPaths();
    const auto& editorPaths = editor.getPathMode()->getPaths();
    ASSERT_EQ(worldPaths.size(), editorPaths.size());
    for (size_t i = 0; i < worldPaths.size(); ++i) {
        // The game's path starts with a mirrored point before the first.
        ASSERT_GT(editorPaths[i]->getBasePointCount(), 0);
        ASSERT_GT(worldPaths[i]->getBasePointCount(), 1);
        EXPECT_EQ(worldPaths[i]->getBasePoints()[1], editorPaths[i]->getBasePoints()[0]);
    }
}

TEST_F(EditorTest, ZoomStepsAndReset)
{
    cEditor& editor = open(1, 0);
    cPanZoom& camera = *m_game->getCamera();
    camera.setZoom(1.0f);
    editor.update(0.0f, false, false, Vector2());
    editor.zoom(1);
    EXPECT_NEAR(camera.getZoom(), 1.0f / 0.65f, 1e-4f);
    editor.zoom(-2);
    EXPECT_NEAR(camera.getZoom(), 0.65f, 1e-4f);
    editor.setActive(false);
    EXPECT_NEAR(camera.getZoom(), 1.0f, 1e-4f);
    EXPECT_EQ(editor.getZoomSteps(), 0);
}

// An inactive editor neither draws nor reacts: its modes see no pointer.
TEST_F(EditorTest, InactiveEditorIgnoresThePointer)
{
    cEditor& editor = open(1, 0);
    editor.setActive(false);
    cTowerEditorMode& towers = *editor.getTowerMode();
    const float cell = float(towers.getCellSize());
    // A cell in the middle of the screen, clear of the editor's buttons.
    const Vector2 local = m_game->getCamera()->screenToWorld(Vector2(400.0f, 300.0f)) - towers.getGridOrigin();
    const int column = int(local.x / cell), row = int(local.y / cell);
    const Vector2 centre = towers.getGridOrigin() + Vector2(cell * (float(column) + 0.5f), cell * (float(row) + 0.5f));
    const bool before = towers.getCell(column, row);
    press(centre);
    EXPECT_EQ(towers.getCell(column, row), before);
}

// A background larger than the 1024x768 window the game shows at that
// graphics size: every level coordinate is shifted by (128, 96) and stored
// without it. At another graphics size the picture is shown whole.
TEST_F(EditorTest, OffsetBackgroundRoundTrip)
{
    static const char kMission[] = R"(<root><mission>
        <background mask="">
            <background rect="0 0 1280 960" texture="gfx/maps/world1_mission1.png"/>
            <objectslist><object rect="0 0 40 40" hotspot="20 20" texture="gfx/maps/world1_mission1.png"/></objectslist>
            <objects><object id="7" position="10 20"/></objects>
            <pathes><path id="0"><point point="10 20"/><point point="30 40"/><point point="50 60"/></path></pathes>
        </background></mission></root>)";
    struct sCase {
        int width, height;
        Vector2 offset;
        int visibleWidth;
    };
    const sCase cases[] = {
        {1024, 768, Vector2(128.0f, 96.0f), 1024},
        {800, 600, Vector2(0.0f, 0.0f), 1280},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        m_services->settings->setInt("graphics", "width", c.width);
        m_services->settings->setInt("graphics", "height", c.height);
        Engine::cXML document(kMission, sizeof kMission - 1);
        Engine::iXML* mission = nullptr;
        ASSERT_TRUE(document.getChildAt(0, mission));

        cObjectsEditorMode objects(nullptr);
        objects.load(mission);
        ASSERT_EQ(objects.getObjects().size(), 1u);
        const Vector2 shown = Vector2(10.0f, 20.0f) + c.offset;
        EXPECT_EQ(objects.getObjects()[0].position, shown);
        EXPECT_EQ(objects.prototypeOf(0), 0);
        cPathEditorMode paths(nullptr);
        paths.load(mission);
        ASSERT_EQ(paths.getPaths().size(), 1u);
        EXPECT_EQ(paths.getPaths()[0]->getBasePoints()[0], shown);
        cTowerEditorMode towers(nullptr);
        towers.load(mission);
        const int cell = towers.getCellSize();
        ASSERT_GT(cell, 0);
        EXPECT_EQ(towers.getColumns(), (c.visibleWidth + cell - 1) / cell);
        EXPECT_FLOAT_EQ(towers.getGridOrigin().x,
            float((c.visibleWidth - towers.getColumns() * cell) / 2) + c.offset.x);

        // A press on the object drags it by (5, 5); the path is saved untouched.
        sEditorPointer pointer;
        pointer.down = pointer.changed = true;
        pointer.world = shown;
        objects.setPointer(pointer);
        objects.update(0.0f);
        pointer.changed = false;
        pointer.world = shown + Vector2(5.0f, 5.0f);
        objects.setPointer(pointer);
        objects.update(0.0f);
        EXPECT_TRUE(objects.save().empty());
        EXPECT_TRUE(paths.save().empty());

        std::string text;
        document.write(text, 0, "root");
        EXPECT_NE(text.find("position=\"15 25\""), std::string::npos) << text;
        EXPECT_NE(text.find("point=\"10 20\""), std::string::npos) << text;
        EXPECT_NE(text.find("point=\"50 60\""), std::string::npos) << text;
    }
}

// A mask path out of the data tree is never written; the status line says
// why, and the level itself is still saved.
TEST_F(EditorTest, HostileMaskPathIsReportedOnSave)
{
    for (const wchar_t* path : {L"/tmp/quillmarch-editor.mask", L"../outside.mask"}) {
        cEditor& editor = open(1, 0);
        Engine::iXML* mission = nullptr;
        Engine::iXML* background = nullptr;
        ASSERT_TRUE(editor.getDocument()->getChildAt(0, mission));
        ASSERT_TRUE(mission->getChild("background", background));
        dynamic_cast<Engine::cXML*>(background)->setAttribute("mask", path);
        editor.getTowerMode()->load(mission);
        EXPECT_TRUE(editor.saveAll());
        EXPECT_EQ(editor.getReport().rfind("(EE)", 0), 0u) << editor.getReport();
        EXPECT_NE(editor.getReport().find(Engine::toUtf8(path)), std::string::npos) << editor.getReport();
        EXPECT_FALSE(std::filesystem::exists("/tmp/quillmarch-editor.mask"));
    }
}

// A level file that cannot be written leaves the shipped file as it was
// and says so on the status line.
TEST_F(EditorTest, FailedWriteIsReportedAndChangesNothing)
{
    cEditor& editor = open(1, 0);
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    const std::filesystem::path shipped =
        std::filesystem::path(Engine::toUtf8(files->getDataDirectory())) / editor.getLevelPath();
    const auto shippedSize = std::filesystem::file_size(shipped);
    // A folder where the level's file would go: the write cannot land.
    const std::filesystem::path blocked =
        std::filesystem::path(Engine::toUtf8(files->getUserDirectory())) / editor.getLevelPath();
    std::filesystem::create_directories(blocked / "blocked");
    EXPECT_FALSE(editor.saveAll());
    EXPECT_EQ(editor.getReport().rfind("(EE)", 0), 0u) << editor.getReport();
    EXPECT_NE(editor.getReport().find(editor.getLevelPath()), std::string::npos) << editor.getReport();
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "blocked"));
    EXPECT_EQ(std::filesystem::file_size(shipped), shippedSize);
}

// On the mission screen: the editor holds the mission still while it is on,
// F2 hands the mission back, and a restart after "save all" plays the
// saved level.
TEST_F(EditorTest, MissionScreenUnderTheEditor)
{
    constexpr int kKeyF2 = 60;
    build(1, 0);
    cEditor* editor = nullptr;
    m_game->setEditorFactory([&editor](cPanZoom* camera, int world, int mission) -> std::unique_ptr<iMissionEditor> {
        auto made = std::make_unique<cEditor>(camera, world, mission);
        editor = made.get();
        return made;
    });
    ASSERT_TRUE(m_game->startMissionAt(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isActive());

    m_game->setPaused(false);
    for (int i = 0; i < 600; ++i)
        frame();
    EXPECT_EQ(m_game->getEnemyManager()->getEnemyCount(), 0) << "the mission ran under the editor";

    key(kKeyF2, true);
    frame();
    key(kKeyF2, false);
    frame();
    ASSERT_FALSE(editor->isActive());
    m_game->setPaused(false);
    for (int i = 0; i < 600 && m_game->getEnemyManager()->getEnemyCount() == 0; ++i)
        frame();
    EXPECT_GT(m_game->getEnemyManager()->getEnemyCount(), 0) << "the mission stood still without the editor";

    key(kKeyF2, true);
    frame();
    key(kKeyF2, false);
    ASSERT_TRUE(editor->isActive());
    cTowerEditorMode& towers = *editor->getTowerMode();
    const float cell = float(towers.getCellSize());
    const Vector2 local = m_game->getCamera()->screenToWorld(Vector2(400.0f, 300.0f)) - towers.getGridOrigin();
    const int column = int(local.x / cell), row = int(local.y / cell);
    const bool before = m_game->getWorld()->getMaskBit(column, row);
    ASSERT_EQ(towers.getCell(column, row), before);
    editor->update(0.0f, true, true,
        m_game->getCamera()->worldToScreen(towers.getGridOrigin() +
            Vector2(cell * (float(column) + 0.5f), cell * (float(row) + 0.5f))));
    // A base point in the open middle of the screen, dragged 20 to the right.
    editor->setMode(1);
    int pathIndex = -1, pointIndex = -1;
    Vector2 point;
    const auto& paths = editor->getPathMode()->getPaths();
    for (size_t p = 0; p < paths.size() && pathIndex < 0; ++p)
        for (int i = 0; i < paths[p]->getBasePointCount(); ++i) {
            const Vector2 at = m_game->getCamera()->worldToScreen(paths[p]->getBasePoints()[size_t(i)]);
            if (at.x > 250.0f && at.x < 550.0f && at.y > 120.0f && at.y < 480.0f) {
                pathIndex = int(p);
                pointIndex = i;
                point = paths[p]->getBasePoints()[size_t(i)];
                break;
            }
        }
    ASSERT_GE(pathIndex, 0);
    auto screen = [this](const Vector2& world) { return m_game->getCamera()->worldToScreen(world); };
    editor->update(0.0f, true, true, screen(point));
    editor->update(0.0f, true, false, screen(point + Vector2(20.0f, 0.0f)));
    editor->update(0.0f, false, true, screen(point + Vector2(20.0f, 0.0f)));
    ASSERT_TRUE(editor->saveAll()) << editor->getReport();
    m_game->restartMission();
    EXPECT_NE(m_game->getWorld()->getMaskBit(column, row), before);
    // The game's path carries a mirrored point before the first.
    const cPath& played = *m_game->getWorld()->getPaths()[size_t(pathIndex)];
    EXPECT_NEAR(played.getBasePoints()[size_t(pointIndex) + 1].x, point.x + 20.0f, 0.01f);
}

TEST(EditorMaskPath, HostilePathsAreRefused)
{
    struct sCase {
        const char* path;
        bool safe;
    };
    const sCase cases[] = {
        {"game/levels/world_1_mission_1.mask", true},
        {"/etc/passwd", false},
        {"\\windows\\mask", false},
        {"C:/mask", false},
        {"../../outside.mask", false},
        {"game/../../outside.mask", false},
        {"", false},
    };
    for (const sCase& c : cases) {
        std::string reason;
        EXPECT_EQ(cTowerEditorMode::isSafeMaskPath(c.path, reason), c.safe) << c.path;
        EXPECT_EQ(reason.empty(), c.safe) << c.path;
    }
}

// A mask of another grid size (another graphics setting) is the player's:
// shown as a full grid and never overwritten; the status line says so.
TEST_F(EditorTest, MaskOfAnotherGridIsKeptUnwritten)
{
    build(1, 0);
    const std::string maskPath = cEditor(m_game->getCamera(), 1, 0).getTowerMode()->getMaskPath();
    ASSERT_FALSE(maskPath.empty());
    const std::string foreign(7, '\1');
    writeUserFile(maskPath, foreign);
    cEditor& editor = open(1, 0);
    EXPECT_TRUE(editor.getTowerMode()->getCell(0, 0));
    EXPECT_TRUE(editor.saveAll());
    EXPECT_NE(editor.getReport().find("kept unwritten"), std::string::npos) << editor.getReport();
    EXPECT_EQ(fileBytes(maskPath), foreign);
}

// A mission whose mask file does not exist yet gets one on save.
TEST_F(EditorTest, MissingMaskIsCreatedInTheUserFolder)
{
    cEditor& editor = open(1, 0);
    const std::string maskPath = editor.getTowerMode()->getMaskPath();
    auto* background = [&]() -> Engine::cXML* {
        Engine::iXML* mission = nullptr;
        Engine::iXML* node = nullptr;
        editor.getDocument()->getChildAt(0, mission);
        mission->getChild("background", node);
        return dynamic_cast<Engine::cXML*>(node);
    }();
    background->setAttribute("mask", L"game/levels/new_mission.mask");
    editor.getTowerMode()->load(editor.getTowerMode()->getMission());
    ASSERT_TRUE(editor.saveAll()) << editor.getReport();
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    EXPECT_TRUE(files->isUserFile("game/levels/new_mission.mask"));
    const cTowerEditorMode& towers = *editor.getTowerMode();
    EXPECT_EQ(fileBytes("game/levels/new_mission.mask").size(), size_t(towers.getColumns() * towers.getRows()));
    (void)maskPath;
}

} // namespace
