#version 120
// Volume slab vertex shader: passes the 3D texture coordinate through.
uniform mat4 matrix;
attribute vec4 vertex;
attribute vec3 texCoord;
varying vec3 texc;

void main()
{
    gl_Position = matrix * vertex;
    texc = texCoord;
}
