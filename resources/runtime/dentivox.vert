#version 120
// Vertex stage of every view. Volume slabs carry a 3D texture coordinate; overlays use the
// immediate-mode colour. The lit modes are lit here, per vertex: 3 from the immediate-mode
// normal and colour, 4 (surface mesh) from the normal attribute and the material, both with
// light 0 (a direction).
uniform mat4 matrix;
uniform int textura;
attribute vec4 vertex;
attribute vec3 texCoord;
attribute vec3 normal;
varying vec3 texc;
varying vec4 color;

vec3 Luz(vec3 n, vec3 base, vec3 ambiente, vec3 difusa, vec3 especular, float brillo_material)
{
    vec3 l = normalize(gl_LightSource[0].position.xyz);
    float d = abs(dot(n, l));
    float s = pow(max(dot(reflect(-l, n), vec3(0.0, 0.0, 1.0)), 0.0), max(brillo_material, 1.0));
    return base * (gl_LightSource[0].ambient.rgb * ambiente + gl_LightSource[0].diffuse.rgb * difusa * d)
           + gl_LightSource[0].specular.rgb * especular * s * 0.3;
}

void main()
{
    gl_Position = matrix * vertex;
    texc = texCoord;
    color = gl_Color;
    if (textura == 3 || textura == 4) {
        vec3 n = normalize((matrix * vec4(textura == 4 ? normal : gl_Normal, 0.0)).xyz);
        if (textura == 3)
            color = vec4(Luz(n, gl_Color.rgb, vec3(1.0), vec3(1.0), vec3(1.0), 8.0), gl_Color.a);
        else
            color = vec4(Luz(n, vec3(1.0), gl_FrontMaterial.ambient.rgb, gl_FrontMaterial.diffuse.rgb,
                             gl_FrontMaterial.specular.rgb, gl_FrontMaterial.shininess),
                         gl_FrontMaterial.diffuse.a);
    }
}
