#version 120
// Fallback fragment shader for drivers that reject the main pair.
uniform sampler3D textura;
varying vec3 texc;

void main()
{
    float g = texture3D(textura, texc).r;
    gl_FragColor = vec4(g, g, g, g);
}
