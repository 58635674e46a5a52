#version 120
// Vertex stage of every view. Volume slabs carry a 3D texture coordinate; overlays and lit
// solids use the immediate-mode colour and normal; the surface mesh its own normal attribute.
uniform mat4 matrix;
uniform int textura;
attribute vec4 vertex;
attribute vec3 texCoord;
attribute vec3 normal;
varying vec3 texc;
varying vec4 color;
varying vec3 normal_vista;

void main()
{
    gl_Position = matrix * vertex;
    texc = texCoord;
    color = gl_Color;
    vec3 n = textura == 4 ? normal : gl_Normal;
    normal_vista = (matrix * vec4(n, 0.0)).xyz;
}
