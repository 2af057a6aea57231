#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A linked GL ES program (GLSL ES 3.00). Compile and link failures log an error naming the
// shader, the stage and GL's info log, and give null. Needs a current context; the program is
// deleted with the object, so a Shader must not outlive its context.
class Shader {
public:
    static std::unique_ptr<Shader> Compile(std::string_view name, const char* vertexSource,
                                           const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Use() const;
    unsigned Program() const { return _program; }
    // -1 (with a warning) when the program has no such active uniform.
    int Uniform(const char* name) const;
    const std::string& Name() const { return _name; }

private:
    Shader(std::string name, unsigned program) : _name(std::move(name)), _program(program) {}

    std::string _name;
    unsigned _program = 0;
};

} // namespace engine
