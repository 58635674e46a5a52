#version 120
// Fallback vertex shader for drivers that reject the main pair.
uniform mat4 matrix;
attribute vec4 vertex;
attribute vec3 texCoord;
varying vec3 texc;

void main()
{
    gl_Position = matrix * vertex;
    texc = texCoord;
}
