// Headless tests of the renderer's CPU side: meshes, textures, the camera, the 2D draw list,
// the font's layout and the frame planning of NullRenderer. No GL context is needed.
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdfFont.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

#include "support/SceneTest.h"
#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

class TempRoot {
public:
    TempRoot() : _dir(_tmp.Path()), _old(Resources::Root()) {
        fs::create_directories(_dir / "Models");
        fs::create_directories(_dir / "Sprites");
        Resources::SetRoot(_dir);
    }
    ~TempRoot() { Resources::SetRoot(_old); }
    void Write(const std::string& relative, const std::string& content) const {
        std::ofstream(_dir / relative, std::ios::binary) << content;
    }

private:
    testing_support::TempDir _tmp;
    fs::path _dir;
    fs::path _old;
};

std::shared_ptr<SdfFont> TestFont() {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SdfFont::FromTtf(std::move(ttf), "DejaVuSans-Bold");
}

} // namespace

TEST(Mesh, PrimitivesAreClosedAndWindOutwards) {
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<Mesh>()>>> shapes = {
        {"cube", [] { return Mesh::Cube(); }},
        {"sphere", [] { return Mesh::Sphere(); }},
        {"low-poly sphere", [] { return Mesh::Sphere(8, 6); }},
        {"cylinder", [] { return Mesh::Cylinder(12); }},
    };
    for (const auto& [name, make] : shapes) {
        const auto mesh = make();
        ASSERT_FALSE(mesh->Indices().empty()) << name;
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        for (size_t i = 0; i < idx.size(); i += 3) {
            const glm::vec3 a = v[idx[i]].position;
            const glm::vec3 b = v[idx[i + 1]].position;
            const glm::vec3 c = v[idx[i + 2]].position;
            const glm::vec3 n = glm::cross(b - a, c - a);
            // Every shape is convex around the origin: a front face points away from it, and
            // so do its vertex normals.
            ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << name << " triangle " << i / 3;
            ASSERT_GT(glm::dot(v[idx[i]].normal, n), 0.0f) << name << " triangle " << i / 3;
        }
        EXPECT_NEAR(mesh->BoundsMax().x - mesh->BoundsMin().x, 1.0f, 1e-4f) << name;
    }
    EXPECT_EQ(Mesh::Sphere(8, 6)->TriangleCount(), 80u);
    EXPECT_EQ(Mesh::Quad()->TriangleCount(), 2u);
}

TEST(Mesh, LoadsObjThroughResourcesAndComputesMissingNormals) {
    TempRoot root;
    // A square pyramid without normals or uvs, quads triangulated.
    root.Write("Models/Pyramid.obj", "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nv 0 1 0\n"
                                     "f 1 2 3 4\nf 1 5 2\nf 2 5 3\nf 3 5 4\nf 4 5 1\n");
    const auto mesh = Mesh::Load("Models/Pyramid");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TriangleCount(), 6u);
    EXPECT_EQ(mesh->Vertices().size(), 5u); // merged by index
    for (const MeshVertex& v : mesh->Vertices()) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_GT(mesh->Vertices()[4].normal.y, 0.99f); // the apex looks straight up
}

TEST(Mesh, MissingOrBrokenModelsWarnAndGiveNull) {
    TempRoot root;
    root.Write("Models/Broken.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n");
    root.Write("Models/Empty.obj", "# nothing\n");
    for (const char* name : {"Models/Missing", "Models/Broken", "Models/Empty"}) {
        LogCapture log;
        EXPECT_EQ(Mesh::Load(name), nullptr) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, name)) << name;
    }
}

TEST(Texture, MissingOrCorruptImagesWarnAndGiveNull) {
    TempRoot root;
    root.Write("Sprites/Corrupt.png", "\x89PNG\r\n\x1a\nnot really");
    for (const char* name : {"Sprites/Missing", "Sprites/Corrupt"}) {
        LogCapture log;
        EXPECT_EQ(Texture::Load(name), nullptr) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, name)) << name;
    }
}

// libstb's deflate (the one its PNG writer uses); stb_image_write.h declares it only with the
// implementation. It returns a malloc'ed buffer.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength,
                                             int quality);

namespace {

// A PNG of the given header fields whose image data is `scanlines` deflated; CRCs are left zero
// (the decoder does not check them).
std::vector<unsigned char> MakePng(uint32_t width, uint32_t height, std::vector<unsigned char> scanlines,
                                   uint32_t idatLengthOverride = 0) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    const auto chunk = [&](const char* type, const std::vector<unsigned char>& body, uint32_t length) {
        put32(length);
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        put32(0);
    };
    std::vector<unsigned char> header(13, 0);
    for (int i = 0; i < 4; ++i) {
        header[static_cast<size_t>(i)] = static_cast<unsigned char>(width >> (24 - 8 * i));
        header[static_cast<size_t>(4 + i)] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    chunk("IHDR", header, 13);
    int zlength = 0;
    unsigned char* z = stbi_zlib_compress(scanlines.data(), static_cast<int>(scanlines.size()), &zlength, 8);
    const std::vector<unsigned char> idat(z, z + zlength);
    std::free(z);
    chunk("IDAT", idat, idatLengthOverride != 0 ? idatLengthOverride : static_cast<uint32_t>(idat.size()));
    chunk("IEND", {}, 0);
    return png;
}

} // namespace

// The decoder reserves what a chunk declares and inflates without a limit: a PNG is decoded only
// when its chunks fit in the file and its data inflates to no more than its header's scanlines.
TEST(Texture, PngsThatWouldAllocatePastTheirPictureAreRefused) {
    const std::vector<unsigned char> twoByTwo(2 * (1 + 2 * 4), 0x7f);
    struct Case {
        const char* name;
        std::vector<unsigned char> png;
        const char* problem; // "" when it decodes
    };
    std::vector<unsigned char> zeroFilters = twoByTwo;
    zeroFilters[0] = zeroFilters[9] = 0;
    const Case cases[] = {
        {"well-formed", MakePng(2, 2, zeroFilters), ""},
        {"a chunk of 1.38 GB in a small file", MakePng(2, 2, zeroFilters, 0x5257830d), "runs past the end"},
        {"4 MB of scanlines for a 2 x 2 picture", MakePng(2, 2, std::vector<unsigned char>(4 << 20, 0)),
         "does not inflate"},
        {"too wide", MakePng(5000, 1, zeroFilters), "more than 4096"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const auto texture = Texture::FromEncoded(c.png, c.name);
        if (*c.problem == '\0') {
            ASSERT_NE(texture, nullptr) << c.name;
            EXPECT_EQ(texture->Width(), 2);
        } else {
            EXPECT_EQ(texture, nullptr) << c.name;
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.problem)) << c.name;
        }
    }
}

TEST(Texture, PixelsAreAddressedFromTheTopLeft) {
    const auto t = Texture::Solid(3, 2, Color(0, 0, 0, 1));
    t->SetPixel(2, 0, Color(1, 0, 0, 1));
    t->SetPixel(5, 5, Color(1, 1, 1, 1)); // ignored
    EXPECT_EQ(t->GetPixel(2, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(t->Pixels()[2 * 4], 255);
    EXPECT_EQ(t->GetPixel(-1, 0), Color::Clear());
}

TEST(Camera, ScreenPointsAndRaysAgree) {
    const Camera camera = Camera::LookingAt({1, 5, -10}, {0, 0, 2});
    const glm::vec2 viewport(720, 1280);
    const Ray centre = camera.ScreenPointToRay(viewport * 0.5f, viewport);
    EXPECT_NEAR(glm::dot(centre.direction, glm::normalize(glm::vec3(0, 0, 2) - glm::vec3(1, 5, -10))), 1.0f,
                1e-5f);
    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(-3, 1, 4), glm::vec3(2, -1, 0.5f)}) {
        const glm::vec3 screen = camera.WorldToScreenPoint(world, viewport);
        EXPECT_GT(screen.z, 0.0f);
        const Ray ray = camera.ScreenPointToRay({screen.x, screen.y}, viewport);
        const glm::vec3 toPoint = world - ray.origin;
        // The point lies on the ray.
        EXPECT_LT(glm::length(glm::cross(ray.direction, toPoint)), 1e-3f * glm::length(toPoint));
        EXPECT_GT(glm::dot(ray.direction, toPoint), 0.0f);
    }
    // Screen y points down: a point above the target is in the upper half.
    EXPECT_LT(camera.WorldToScreenPoint({0, 3, 2}, viewport).y, viewport.y * 0.5f);
    EXPECT_GT(camera.WorldToScreenPoint({3, 0, 2}, viewport).x, viewport.x * 0.5f); // +x is right
}

TEST(UiDrawList, BatchesByMaterialAndDrawsRunsSplitOnlyByTextureOrClip) {
    UiDrawList list;
    const auto a = Texture::Solid(1, 1, Color::White());
    const auto b = Texture::Solid(1, 1, Color::White());
    UiMaterial texA;
    texA.texture = a.get();
    UiMaterial textA = texA;
    textA.mode = UiMaterial::Mode::SdfText;
    textA.outlineColor = Color(1, 0, 0, 1);
    textA.outlineWidth = 0.5f;
    UiMaterial texB;
    texB.texture = b.get();
    list.AddRect({}, Rect(0, 0, 10, 10), Color::White());
    list.AddRect({}, Rect(0, 0, 10, 10), Color(0, 0, 1, 1));   // colour is per vertex: same batch
    list.AddRect(texA, Rect(0, 0, 10, 10), Color(1, 0, 0, 1)); // the untextured run takes texture a
    list.AddRect(textA, Rect(0, 0, 10, 10), Color::White());   // text on the same atlas: same run
    list.AddRect({}, Rect(0, 0, 10, 10), Color::White());      // untextured never starts a run
    list.AddRect(texB, Rect(0, 0, 10, 10), Color::White());    // run 2
    list.PushClipRect(Rect(0, 0, 50, 50));
    list.PushClipRect(Rect(25, 25, 50, 50));
    list.AddRect(texB, Rect(20, 20, 10, 10), Color::White()); // run 3, clipped
    list.PopClipRect();
    list.PopClipRect();
    list.AddRect({}, Rect(20, 20, 10, 10), Color::White()); // run 4: over run 3's pixels
    EXPECT_EQ(list.Batches().size(), 7u);                   // one per change of material or clip
    EXPECT_EQ(list.Batches()[0].indexCount, 12u);
    EXPECT_TRUE(list.Batches()[2].material == textA);
    const auto& runs = list.DrawRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].texture, a.get());
    EXPECT_EQ(runs[0].indexCount, 30u);
    EXPECT_EQ(runs[1].texture, b.get());
    EXPECT_EQ(runs[1].firstIndex, 30u);
    EXPECT_TRUE(runs[2].clipped);
    EXPECT_EQ(runs[2].clip, Rect(25, 25, 25, 25)); // nested clips intersect
    EXPECT_FALSE(runs[3].clipped);
    EXPECT_EQ(list.Vertices().size(), 32u);
    // The material travels with each vertex.
    EXPECT_EQ(list.Vertices()[0].shade, 0);
    EXPECT_EQ(list.Vertices()[8].shade, 1);
    EXPECT_EQ(list.Vertices()[12].shade, 2);
    EXPECT_EQ(list.Vertices()[12].outlineColor, UiDrawList::PackColor(Color(1, 0, 0, 1)));
    EXPECT_EQ(list.Vertices()[12].outlineWidth, 128);
    // uv v is up: the rect's top edge samples the top of the texture.
    EXPECT_FLOAT_EQ(list.Vertices()[0].uv.y, 1.0f);
    EXPECT_EQ(list.Vertices()[4].color, UiDrawList::PackColor(Color(0, 0, 1, 1)));
}

TEST(UiDrawList, GeometryJoinsAnEarlierRunOfItsTextureOnlyWhereItCoversNothingDrawnSince) {
    const auto card = Texture::Solid(1, 1, Color::White());
    const auto picture = Texture::Solid(1, 1, Color::White());
    const auto font = Texture::Solid(1, 1, Color::White());
    UiDrawList list;
    // Three tiles in a row, each a card, a picture on it and a name overlapping its lower edge.
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i) * 100.0f;
        list.AddRect({card.get()}, Rect(x, 0, 90, 90), Color::White());
        list.AddRect({picture.get()}, Rect(x + 10, 10, 70, 70), Color::White());
        list.AddRect({font.get()}, Rect(x, 85, 90, 20), Color::White());
    }
    ASSERT_EQ(list.DrawRuns().size(), 3u); // one per texture, not one per tile and layer
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(list.DrawRuns()[r].indexCount, 18u);
    }
    EXPECT_EQ(list.DrawRuns()[0].texture, card.get());
    EXPECT_EQ(list.DrawRuns()[2].texture, font.get());
    // Inside a run, the order of addition: the second tile's card follows the first's.
    EXPECT_EQ(list.Indices()[0], 0u);
    EXPECT_EQ(list.Indices()[6], 12u);
    EXPECT_EQ(list.Indices()[18], 4u);

    // A card over the first picture must stay above it: a run of its own at the end.
    list.AddRect({card.get()}, Rect(15, 15, 10, 10), Color::White());
    ASSERT_EQ(list.DrawRuns().size(), 4u);
    EXPECT_EQ(list.DrawRuns()[3].texture, card.get());

    // Fully transparent geometry (a hit area) draws nothing and is left out; transparent text
    // with a visible outline still draws its outline.
    const size_t vertices = list.Vertices().size();
    list.AddRect({}, Rect(0, 0, 500, 500), Color(1, 1, 1, 0));
    EXPECT_EQ(list.Vertices().size(), vertices);
    UiMaterial outlined{font.get(), UiMaterial::Mode::SdfText, Color(1, 0, 0, 1), 0.5f};
    list.AddRect(outlined, Rect(0, 0, 10, 10), Color(1, 1, 1, 0));
    EXPECT_EQ(list.Vertices().size(), vertices + 4);
}

TEST(SdfFont, MeasuresAndLaysOutText) {
    const auto font = TestFont();
    if (!font) {
        GTEST_SKIP() << "no test font";
    }
    EXPECT_TRUE(font->HasGlyph(U'%'));
    EXPECT_TRUE(font->HasGlyph(U'\u00d7'));
    const glm::vec2 one = font->MeasureText("Level 12", 40);
    const glm::vec2 twice = font->MeasureText("Level 12", 80);
    EXPECT_NEAR(twice.x, one.x * 2, 0.01f);
    EXPECT_NEAR(one.y, 40.0f, 0.5f); // one line is `size` tall
    EXPECT_GT(font->MeasureText("WW", 40).x, font->MeasureText("ii", 40).x);
    const glm::vec2 lines = font->MeasureText("a\nb", 40);
    EXPECT_NEAR(lines.y, 40.0f + font->LineHeight(40), 0.5f);

    // Wrapping keeps every line inside the width when the words fit.
    const float width = font->MeasureText("Watch a video", 30).x + 1;
    const glm::vec2 wrapped = font->MeasureText("Watch a video to double your coins", 30, width);
    EXPECT_LE(wrapped.x, width);
    EXPECT_GT(wrapped.y, 2 * font->LineHeight(30));

    // One batch of quads (spaces draw nothing), right-aligned against the rect.
    UiDrawList list;
    TextStyle style;
    style.size = 30;
    style.alignH = TextAlignH::Right;
    style.alignV = TextAlignV::Bottom;
    const Rect area = font->AppendText(list, "1 2\u00d7", Rect(0, 0, 300, 100), style);
    EXPECT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Vertices().size(), 12u);
    EXPECT_NEAR(area.XMax(), 300.0f, 0.01f);
    EXPECT_NEAR(area.YMax(), 100.0f, 0.01f);
    // Unknown characters and broken UTF-8 draw as '?', never crash.
    UiDrawList other;
    font->AppendText(other, "\xe2\x82", Rect(0, 0, 100, 40), style);
    font->AppendText(other, "\U0001F600", Rect(0, 0, 100, 40), style);
    EXPECT_EQ(other.Vertices().size(), 8u);
}

TEST(SdfFont, MissingOrCorruptFontsWarnAndGiveNull) {
    TempRoot root;
    root.Write("Fonts_bad.ttf", "garbage");
    LogCapture log;
    EXPECT_EQ(SdfFont::Load("Fonts/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Fonts/Missing"));
    EXPECT_EQ(SdfFont::Load("Fonts_bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Fonts_bad"));
}

TEST(NullRenderer, PlansInstancedBatchesPerMeshAndMaterial) {
    NullRenderer r;
    const auto a = Mesh::Sphere(8, 6);
    const auto b = Mesh::Cube();
    const auto tex = Texture::Solid(1, 1, Color::White());
    r.BeginFrame(720, 1280, Color::Black());
    for (int i = 0; i < 300; ++i) {
        r.Submit3D(a.get(), glm::mat4(1.0f), Color::White());
        r.Submit3D(b.get(), glm::mat4(1.0f), Color::White()); // interleaved: still one call each
    }
    r.Submit3D(a.get(), glm::mat4(1.0f), Color::White(), Material3D{tex.get(), false, false}); // own call
    r.Submit3D(a.get(), glm::mat4(1.0f), Color(1, 1, 1, 0.5f), true);
    r.Submit3D(nullptr, glm::mat4(1.0f), Color::White()); // ignored
    UiDrawList ui;
    ui.AddRect({}, Rect(0, 0, 10, 10), Color::White());
    r.SubmitUi(ui);
    r.EndFrame();
    EXPECT_EQ(r.DrawCallCount(), 5);
    EXPECT_EQ(r.LastFrameStats().instances, 602);
    EXPECT_EQ(r.LastFrameStats().uiBatches, 1);
    EXPECT_FALSE(r.SaveScreenshot("/tmp/never.png"));
}

namespace {

std::vector<unsigned char> GameFontBytes() {
    std::ifstream in(fs::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "assets" / "Fonts" / "GameFont.ttf",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offset of the table directory record whose tag is `tag`, or 0.
size_t DirectoryRecord(const std::vector<unsigned char>& ttf, std::string_view tag) {
    const size_t count = static_cast<size_t>(ttf[4]) << 8 | ttf[5];
    for (size_t i = 0; i < count; ++i) {
        if (std::string_view(reinterpret_cast<const char*>(ttf.data()) + 12 + 16 * i, 4) == tag) {
            return 12 + 16 * i;
        }
    }
    return 0;
}

size_t TableOffset(const std::vector<unsigned char>& ttf, size_t record) {
    return static_cast<size_t>(ttf[record + 8]) << 24 | static_cast<size_t>(ttf[record + 9]) << 16 |
           static_cast<size_t>(ttf[record + 10]) << 8 | ttf[record + 11];
}

void PutU16(std::vector<unsigned char>& ttf, size_t at, unsigned value) {
    ttf[at] = static_cast<unsigned char>(value >> 8);
    ttf[at + 1] = static_cast<unsigned char>(value);
}

} // namespace

// stb_truetype reads kerning from GPOS (or kern when there is no GPOS) without bounds checks, so
// the check follows every offset it would follow.
TEST(SdfFont, CheckRefusesKerningTablesThatPointOutside) {
    const std::vector<unsigned char> good = GameFontBytes();
    ASSERT_GT(good.size(), 1000u);
    const size_t gposRecord = DirectoryRecord(good, "GPOS");
    ASSERT_NE(gposRecord, 0u);
    const size_t gpos = TableOffset(good, gposRecord);
    EXPECT_EQ(SdfFont::CheckTrueType(good), "");

    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* problem;
    };
    const Case cases[] = {
        {"lookup list beyond GPOS", [&](auto& ttf) { PutU16(ttf, gpos + 8, 0xfffe); }, "lookup list"},
        {"lookup beyond GPOS",
         [&](auto& ttf) {
             const size_t list = gpos + (static_cast<size_t>(ttf[gpos + 8]) << 8 | ttf[gpos + 9]);
             PutU16(ttf, list + 2, 0xfff0);
         },
         "GPOS lookup 0"},
        {"GPOS shorter than its header", [&](auto& ttf) { PutU16(ttf, gposRecord + 14, 6); }, "too short"},
        // Without GPOS the kern table is read: 65,535 pairs do not fit in it.
        {"kern pairs beyond kern",
         [&](auto& ttf) {
             std::copy_n("kern", 4, ttf.begin() + static_cast<std::ptrdiff_t>(gposRecord));
             PutU16(ttf, gpos + 2, 1);
             PutU16(ttf, gpos + 8, 1);
             PutU16(ttf, gpos + 10, 0xffff);
         },
         "kern pairs"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> ttf = good;
        c.damage(ttf);
        EXPECT_THAT(SdfFont::CheckTrueType(ttf), ::testing::HasSubstr(c.problem)) << c.name;
    }
}
