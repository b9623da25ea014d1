#pragma once
// A shader program. Shaders are written once for OpenGL 3.3 and OpenGL ES 3.0 alike: the
// bodies use only what both accept, and the first lines (the version, and the precision
// ES wants) are the preamble of the context they run on. Needs the context current.

#include <map>
#include <string>
#include <string_view>

namespace platform {

// The lines every shader starts with on this context ("#version 330 core" on the desktop;
// "#version 300 es" and default precisions on a phone).
std::string_view ShaderPreamble();

class GlProgram {
 public:
  // Compiles and links; throws std::runtime_error naming the program and the driver's
  // complaint when it cannot.
  GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const;
  // A uniform's location (-1 when the program has none of that name), looked up once.
  int Uniform(const char* name);

 private:
  unsigned id_ = 0;
  std::map<std::string, int, std::less<>> uniforms_;
};

}  // namespace platform
