/*
 * Runs each integer below the shape count through the conversion to a shape and on to its name,
 * then looks for the model file of that name.
 */
#include "core/ProductType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using beadloom::PRODUCTTYPE;

// Every shape's name is a shipped bead model, and stored values outside the enumeration are refused.
TEST(ProductType, NamesAreShippedModelsAndBadValuesAreRefused) {
    // A shape added to the enumeration and its count needs a matching .obj file, or this loop
    // fails.
    for (int i = 0; i < beadloom::kProductTypeCount; ++i) {
        const auto type = beadloom::ProductTypeFromInt(i);
        ASSERT_TRUE(type.has_value());
        const std::string name(beadloom::ProductTypeName(*type));
        EXPECT_TRUE(std::filesystem::exists(std::string(BEADLOOM_ASSETS_DIR) + "/Models/" + name + ".obj"))
            << name;
    }
    EXPECT_EQ(beadloom::ProductTypeName(PRODUCTTYPE::BeadsDonut), "BeadsDonut");
    EXPECT_FALSE(beadloom::ProductTypeFromInt(-1).has_value());
    // The count itself is the first value past the valid range.
    EXPECT_FALSE(beadloom::ProductTypeFromInt(beadloom::kProductTypeCount).has_value());
    EXPECT_EQ(beadloom::ProductTypeName(static_cast<PRODUCTTYPE>(42)), "");
}
