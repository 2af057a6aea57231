#pragma once

// Fuzz inputs for the decoders of resource files: a font, an image, a bead model. Each input
// goes through the same entry the game uses for the file's bytes; nothing may crash, and what a
// decoder accepts must be usable (an atlas, pixels of the stated size, in-range indices).

#include "engine/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/SdfFont.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void RunFont(const uint8_t* data, size_t size) {
    engine::Debug::SetQuiet(true);
    engine::SdfFontOptions options;
    options.glyphPixelHeight = 12.0f; // small glyphs: the same code paths, a faster run
    options.padding = 2;
    options.atlasWidth = 256;
    const auto font =
        engine::SdfFont::FromTtf(std::vector<unsigned char>(data, data + size), "fuzz", options);
    if (font) {
        Require(font->Atlas() != nullptr && font->HasGlyph(U'?'));
        (void)font->MeasureText("Tap to start \u00d7 \u2026", 20.0f, 100.0f);
    }
    engine::Debug::SetQuiet(false);
}

inline void RunImage(const uint8_t* data, size_t size) {
    engine::Debug::SetQuiet(true);
    const auto texture = engine::Texture::FromEncoded(std::vector<unsigned char>(data, data + size), "fuzz");
    if (texture) {
        Require(texture->Width() > 0 && texture->Height() > 0 &&
                texture->Width() <= engine::Texture::kMaxImageSide &&
                texture->Pixels().size() ==
                    static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4);
    }
    engine::Debug::SetQuiet(false);
}

inline void RunModel(const uint8_t* data, size_t size) {
    engine::Debug::SetQuiet(true);
    const auto mesh =
        engine::Mesh::FromObjText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (mesh) {
        Require(mesh->Indices().size() >= 3 && mesh->Indices().size() % 3 == 0);
        for (const uint32_t index : mesh->Indices()) {
            Require(index < mesh->Vertices().size());
        }
    }
    engine::Debug::SetQuiet(false);
}

} // namespace fuzzing
