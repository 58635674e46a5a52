#version 110
// Fallback fragment stage for drivers without GLSL 1.20: the pass's display curve from
// `tabla` as in the main stage, lit modes coloured by the vertex stage.
uniform sampler3D texture;
uniform sampler1D tabla;
uniform int textura;
uniform int transparencia_protesis;
uniform int ver_semi_texturas;
uniform float pos_separacion;
varying vec3 texc;
varying vec4 color;

void main()
{
    if (textura == 1 || textura == 2) {
        float g = texture3D(texture, texc).r;
        vec4 c = texture1D(tabla, g * (255.0 / 256.0) + 0.5 / 256.0);
        bool arriba = texc.z > pos_separacion;
        if (transparencia_protesis != 0 && ((ver_semi_texturas == 1 && arriba) || (ver_semi_texturas == 2 && !arriba)))
            c.a *= 0.1;
        gl_FragColor = c;
    } else {
        gl_FragColor = color;
    }
}
