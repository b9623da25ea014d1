/*
 * Builds a shader program from two bodies, each compiled with the preamble in front, and throws
 * with the driver's log if a step fails. The constructor frees what it made before throwing,
 * because no destructor runs for an object whose constructor failed. After that, Uniform answers
 * from a cache.
 */
#include "platform/backends/sdl/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero. At least one byte is kept, so an empty log still
  // reads as an empty string.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, log.data()) : glGetShaderInfoLog(object, length, nullptr, log.data());
  return log.data();
}

GLuint Compile(std::string_view name, GLenum kind, std::string_view body) {
  const std::string source = std::string(ShaderPreamble()) + std::string(body);
  const char* text = source.c_str();
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("the " + std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" +
                             std::string(name) + "' does not compile: " + log);
  }
  return shader;
}

}  // namespace

std::string_view ShaderPreamble() { return "#version 330 core\n"; }

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexBody);
  GLuint fs = 0;
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(id_, true);
    glDeleteProgram(id_);
    throw std::runtime_error("the shader program '" + std::string(name) + "' does not link: " + log);
  }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  // Locations are fixed once the program is linked, so they can be kept, -1 included. The
  // transparent comparator lets find take the name without building a string.
  if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
  return it->second;
}

}  // namespace platform
